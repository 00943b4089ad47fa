#!/usr/bin/python3
"""Draws the game's interface art, pencils and bird skins as SVG.

    tools/make-art.py [RESOURCES_DIR]

Writes resources/Sprites/UI/*.svg (the editor's palette in UI/Editor), resources/Sprites/PencilN.svg,
resources/Sprites/Birds/N/*.svg and the bird templates
resources/Prefabs/Birds/PlayerN.xml. Every picture is drawn at the size it is
shown (the interface's 1080 x 1920 reference canvas, or the pixels a world
sprite covers on that screen), flat: solid fills, a darker lip under raised
shapes, no outlines. Only what SDL_image's SVG reader draws is used: no text,
<use>, clip-path or filter.
"""

import math
import os
import sys

from art_birds import BIRDS, bird_frames, bird_template
from art_editor import editor_icons
from art_svg import svg, circle, ellipse, rect, path, polygon, write

INK = "#3A3A3A"
CREAM = "#FFFDF8"


# ---------------------------------------------------------------- interface

def icon(glyph, size=64):
    """A glyph in ink for the face of a button or a panel's row; the box is
    cropped to the glyph (drawn about the centre of a 128-unit square)."""
    return svg(size, size, glyph).replace(f'viewBox="0 0 {size} {size}"', 'viewBox="28 28 72 72"')


def gear_glyph(cx, cy):
    teeth = 8
    outer, root, hole = 31.0, 23.0, 9.5
    points = []
    for i in range(teeth):
        a = i * 360.0 / teeth
        for da, r in ((-15, root), (-9, outer), (9, outer), (15, root), (22.5, root)):
            t = math.radians(a + da)
            points.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    outline = "M " + " L ".join(f"{x:.2f} {y:.2f}" for x, y in points) + " Z "
    ring = (f"M {cx + hole:.2f} {cy:.2f} A {hole} {hole} 0 1 0 {cx - hole:.2f} {cy:.2f} "
            f"A {hole} {hole} 0 1 0 {cx + hole:.2f} {cy:.2f} Z")
    return [path(outline + ring, INK, extra='fill-rule="evenodd"')]


def restart_glyph(cx, cy):
    r = 22.0
    start, end = math.radians(-50), math.radians(240)

    def at(t, radius=r):
        return cx + radius * math.cos(t), cy + radius * math.sin(t)

    sx, sy = at(start)
    ex, ey = at(end)
    arc = (f'<path d="M {sx:.2f} {sy:.2f} A {r} {r} 0 1 1 {ex:.2f} {ey:.2f}" fill="none" '
           f'stroke="{INK}" stroke-width="10" stroke-linecap="round"/>')
    tx, ty = -math.sin(end), math.cos(end)  # direction of travel at the end
    nx, ny = math.cos(end), math.sin(end)
    tip = (ex + tx * 13, ey + ty * 13)
    left = (ex + nx * 11 - tx * 1, ey + ny * 11 - ty * 1)
    right = (ex - nx * 11 - tx * 1, ey - ny * 11 - ty * 1)
    return [arc, polygon([tip, left, right], INK, extra='stroke="%s" stroke-width="3" stroke-linejoin="round"' % INK)]


def music_glyph(cx, cy):
    return [
        ellipse(cx - 15, cy + 19, 10, 7.5, INK, rotate=-20),
        ellipse(cx + 17, cy + 13, 10, 7.5, INK, rotate=-20),
        rect(cx - 10, cy - 22, 5.5, 42, INK),
        rect(cx + 22, cy - 28, 5.5, 42, INK),
        polygon([(cx - 10, cy - 22), (cx + 27.5, cy - 28), (cx + 27.5, cy - 17), (cx - 10, cy - 11)], INK),
    ]


def sound_glyph(cx, cy):
    body = polygon([(cx - 30, cy - 10), (cx - 18, cy - 10), (cx - 3, cy - 24), (cx - 3, cy + 24),
                    (cx - 18, cy + 10), (cx - 30, cy + 10)], INK,
                   extra=f'stroke="{INK}" stroke-width="4" stroke-linejoin="round"')
    waves = []
    for radius in (12, 24):
        a = math.radians(50)
        x0, y0 = cx - 1 + radius * math.cos(-a), cy + radius * math.sin(-a)
        x1, y1 = cx - 1 + radius * math.cos(a), cy + radius * math.sin(a)
        waves.append(f'<path d="M {x0:.2f} {y0:.2f} A {radius} {radius} 0 0 1 {x1:.2f} {y1:.2f}" fill="none" '
                     f'stroke="{INK}" stroke-width="7" stroke-linecap="round"/>')
    return [body] + waves


def vibration_glyph(cx, cy):
    # The phone's screen and button are holes, so the glyph suits any face.
    phone = (f"M {cx - 8} {cy - 27} H {cx + 8} Q {cx + 15} {cy - 27} {cx + 15} {cy - 20} V {cy + 20} "
             f"Q {cx + 15} {cy + 27} {cx + 8} {cy + 27} H {cx - 8} Q {cx - 15} {cy + 27} {cx - 15} {cy + 20} "
             f"V {cy - 20} Q {cx - 15} {cy - 27} {cx - 8} {cy - 27} Z "
             f"M {cx - 10} {cy - 20} H {cx + 10} V {cy + 16} H {cx - 10} Z")
    parts = [path(phone, INK, extra='fill-rule="evenodd"')]
    for side in (-1, 1):
        x = cx + side * 24
        zig = [(x, cy - 16), (x + side * 6, cy - 8), (x, cy), (x + side * 6, cy + 8), (x, cy + 16)]
        parts.append(f'<polyline points="{" ".join(f"{px:.1f},{py:.1f}" for px, py in zig)}" fill="none" '
                     f'stroke="{INK}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>')
    return parts


def tip_glyph(cx, cy, shine):
    return [
        circle(cx, cy - 8, 20, INK),
        polygon([(cx - 13, cy + 4), (cx + 13, cy + 4), (cx + 9, cy + 16), (cx - 9, cy + 16)], INK),
        rect(cx - 10, cy + 18, 20, 6, INK, rx=3),
        rect(cx - 7, cy + 26, 14, 6, INK, rx=3),
        f'<path d="M {cx - 11:.1f} {cy - 9:.1f} A 11 11 0 0 1 {cx - 2:.1f} {cy - 19:.1f}" fill="none" '
        f'stroke="{shine}" stroke-width="4" stroke-linecap="round"/>',
    ]


def store_glyph(cx, cy):
    def hole(x, y, r=3.5):
        return f"M {x + r} {y} A {r} {r} 0 1 0 {x - r} {y} A {r} {r} 0 1 0 {x + r} {y} Z "

    bag = (f"M {cx - 26} {cy - 10} H {cx + 26} L {cx + 22} {cy + 26} Q {cx + 21} {cy + 30} {cx + 17} {cy + 30} "
           f"H {cx - 17} Q {cx - 21} {cy + 30} {cx - 22} {cy + 26} Z " + hole(cx - 12, cy + 1) + hole(cx + 12, cy + 1))
    return [
        f'<path d="M {cx - 12} {cy - 8} V {cy - 14} A 12 12 0 0 1 {cx + 12} {cy - 14} V {cy - 8}" fill="none" '
        f'stroke="{INK}" stroke-width="6" stroke-linecap="round"/>',
        path(bag, INK, extra='fill-rule="evenodd"'),
    ]


def level_select_glyph(cx, cy):
    """Four level cards in a grid, the last one marked as won."""
    side, gap = 22, 8
    cards = []
    for row in range(2):
        for col in range(2):
            x = cx - side - gap / 2 + col * (side + gap)
            y = cy - side - gap / 2 + row * (side + gap)
            cards.append(rect(x, y, side, side, INK, rx=5))
    x, y = cx + gap / 2, cy + gap / 2
    cards.append(f'<path d="M {x + 5} {y + 11} L {x + 9.5} {y + 16} L {x + 17} {y + 6}" fill="none" '
                 f'stroke="{CREAM}" stroke-width="3.5" stroke-linecap="round" stroke-linejoin="round"/>')
    return cards


def close_badge():
    size = 90
    c = size / 2
    cross = []
    for (x0, y0, x1, y1) in ((c - 14, c - 15, c + 14, c + 13), (c + 14, c - 15, c - 14, c + 13)):
        cross.append(f'<line x1="{x0}" y1="{y0}" x2="{x1}" y2="{y1}" stroke="#FFFFFF" stroke-width="10" '
                     f'stroke-linecap="round"/>')
    return svg(size, size, [circle(c, c + 4, 39, "#C4473D"), circle(c, c - 1, 39, "#E8655A")] + cross)


def checked_badge():
    """The store's mark on the chosen item: a green disc with a white tick; 64 x 64."""
    size = 64
    c = size / 2
    tick = (f'<path d="M {c - 13} {c - 1} L {c - 4} {c + 8} L {c + 14} {c - 10}" fill="none" stroke="#FFFFFF" '
            f'stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>')
    return svg(size, size, [circle(c, c + 3, 28, "#3D9A44"), circle(c, c - 1, 28, "#5CBF60"), tick])


def star(cx, cy, outer, inner, fill):
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        t = math.radians(-90 + i * 36)
        points.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    return polygon(points, fill, extra=f'stroke="{fill}" stroke-width="1.5" stroke-linejoin="round"')


def coin():
    size = 76
    c = size / 2
    return svg(size, size, [
        circle(c, c + 3, 34, "#D38E17"),
        circle(c, c - 1, 34, "#F7C443"),
        f'<circle cx="{c}" cy="{c - 1}" r="25" fill="none" stroke="#E3A52B" stroke-width="4"/>',
        star(c, c - 2, 14.5, 6.3, "#FFE7A0"),
    ])


def panel():
    # Shown at 760 x 540 (win) and 760 x 620 (settings): drawn between, so neither stretch shows.
    w, h = 760, 580
    return svg(w, h, [rect(0, 14, w, h - 14, "#E0D6C3", rx=56), rect(0, 0, w, h - 14, CREAM, rx=56)])


def button(face, lip):
    # Shown from 420 x 104 to 560 x 112.
    w, h = 490, 108
    return svg(w, h, [
        rect(0, 9, w, h - 9, lip, rx=40),
        rect(0, 0, w, h - 9, face, rx=40),
        rect(40, 10, w - 80, 18, "#FFFFFF", rx=9, extra='fill-opacity="0.14"'),
    ])


def switch_track(on):
    """A switch's track; the interface lays the knob over it and fades the on track in."""
    w, h = 160, 80
    track, shade = ("#5CBF60", "#4AA94F") if on else ("#D6CEC0", "#C4BBAB")
    return svg(w, h, [
        rect(0, 0, w, h, shade, rx=h / 2),
        rect(0, 4, w, h - 4, track, rx=(h - 4) / 2),
    ])


def backdrop():
    # Stretched over the whole screen behind a modal panel: a flat colour, so any stretch is right.
    return svg(108, 192, [rect(0, 0, 108, 192, "#1E1A16", extra='fill-opacity="0.55"')])


def magnifier():
    """The magnifier's round frame, 2.4 world units (230 px); the lens camera's
    view fills its inner 88 %, drawn over the white middle."""
    size = 230
    c = size / 2
    return svg(size, size, [
        circle(c, c + 4, 111, "#000000", extra='fill-opacity="0.16"'),
        circle(c, c, 111, "#FFFFFF"),
        f'<circle cx="{c}" cy="{c}" r="103" fill="none" stroke="#D9CFBE" stroke-width="2.5"/>',
    ])


def interface_art():
    c = 64
    return {
        "Coin": coin(),
        "Settings": icon(gear_glyph(c, c)),
        "Restart": icon(restart_glyph(c, c + 1)),
        "Music": icon(music_glyph(c - 6, c)),
        "Sound": icon(sound_glyph(c + 2, c)),
        "Vibration": icon(vibration_glyph(c, c)),
        "Tip": icon(tip_glyph(c, c + 2, "#FFE9A8")),
        "Store": icon(store_glyph(c, c - 1)),
        "LevelSelect": icon(level_select_glyph(c, c)),
        "Close": close_badge(),
        "Checked": checked_badge(),
        "Panel": panel(),
        "ButtonGreen": button("#5CBF60", "#3D9A44"),
        "ButtonGrey": button("#EDE7DC", "#C9BFAE"),
        "SwitchOn": switch_track(True),
        "SwitchOff": switch_track(False),
        "Backdrop": backdrop(),
    }


# ---------------------------------------------------------------- pencils

def pencil(body, stripe, end, lead, kind):
    """A writing tool lying at 45 degrees, tip to the lower left; 64 x 64."""
    parts = []
    if kind == "pencil":
        parts += [rect(26, 12, 12, 34, body, rx=1.5), rect(31, 12, 2, 34, stripe),
                  rect(26, 6, 12, 6, end, rx=2.5), rect(25.5, 11, 13, 3, "#C8C8C8"),
                  polygon([(26, 46), (38, 46), (32, 58)], "#F3DDB5"), polygon([(29.8, 52.5), (34.2, 52.5), (32, 58)], lead)]
    elif kind == "colour":
        parts += [rect(26, 8, 12, 38, body, rx=6), polygon([(26, 46), (38, 46), (32, 58)], "#F3DDB5"),
                  polygon([(29.8, 52.5), (34.2, 52.5), (32, 58)], lead), circle(32, 12, 2.5, stripe)]
    elif kind == "crayon":
        parts += [rect(25, 14, 14, 30, body, rx=2), rect(25, 20, 14, 18, stripe),
                  f'<polyline points="25,23 28.5,26 32,23 35.5,26 39,23" fill="none" stroke="{body}" stroke-width="1.6"/>',
                  f'<polyline points="25,33 28.5,36 32,33 35.5,36 39,33" fill="none" stroke="{body}" stroke-width="1.6"/>',
                  rect(25, 8, 14, 8, body, rx=3), path("M 25 44 H 39 L 35 55 Q 32 57 29 55 Z", lead)]
    elif kind == "marker":
        parts += [rect(24, 16, 16, 28, body, rx=4), rect(24, 4, 16, 14, end, rx=4), rect(38, 6, 3, 12, stripe, rx=1.5),
                  rect(27, 44, 10, 5, "#DADADA"), path("M 28.5 49 H 35.5 L 34 56 Q 32 58 30 56 Z", lead)]
    elif kind == "brush":
        parts += [rect(28, 6, 8, 34, body, rx=4), rect(27, 38, 10, 6, stripe, rx=1),
                  path("M 27.5 44 H 36.5 Q 37 52 32 60 Q 27 52 27.5 44 Z", lead), rect(31, 8, 1.6, 28, "#FFFFFF", extra='fill-opacity="0.35"')]
    return svg(64, 64, ['<g transform="rotate(-45 32 32)">'] + parts + ["</g>"])


PENCILS = (
    # ink colour, picture
    ("#2B2B2B", pencil("#F2B84B", "#E5A63A", "#E07A7A", "#2B2B2B", "pencil")),
    ("#2F6FD6", pencil("#2F6FD6", "#FFFFFF", "#9CC0F0", "#2F6FD6", "pencil")),
    ("#D64545", pencil("#D64545", "#F6C4C4", "#D64545", "#D64545", "colour")),
    ("#2E9E5B", pencil("#2E9E5B", "#F4EFE6", "#2E9E5B", "#2E9E5B", "crayon")),
    ("#8A4FD6", pencil("#4A4A55", "#C9C9D0", "#8A4FD6", "#8A4FD6", "marker")),
    ("#E0559A", pencil("#2B2B2B", "#D9B44A", "#2B2B2B", "#E0559A", "brush")),
)


def pencil_config(ink, n):
    return f'<StorePencilConfig drawColor="{ink}" drawingColor="{ink}B0" pencil="Sprites/Pencil{n}"/>\n'


# ---------------------------------------------------------------- files

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    for name, text in interface_art().items():
        write(os.path.join(root, "Sprites", "UI", name + ".svg"), text)
    for name, text in editor_icons().items():
        write(os.path.join(root, "Sprites", "UI", "Editor", name + ".svg"), text)
    write(os.path.join(root, "Sprites", "Magnifier.svg"), magnifier())
    for n, (ink, picture) in enumerate(PENCILS, start=1):
        write(os.path.join(root, "Sprites", f"Pencil{n}.svg"), picture)
        write(os.path.join(root, "PencilConfigs", f"{n}.xml"), pencil_config(ink, n))
    for n, bird in enumerate(BIRDS, start=1):
        for name, text in bird_frames(bird).items():
            write(os.path.join(root, "Sprites", "Birds", str(n), name + ".svg"), text)
        write(os.path.join(root, "Prefabs", "Birds", f"Player{n}.xml"), bird_template(n, bird))


if __name__ == "__main__":
    main()
