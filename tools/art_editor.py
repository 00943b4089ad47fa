"""The level editor's palette icons for tools/make-art.py: one 72 x 72 picture
a template, in the colours the level draws it with, flat, on no background
(the palette's grey button is their card)."""

import math

from art_svg import svg, circle, rect, path, polygon

INK = "#3A3A3A"
SIZE = 72
C = SIZE / 2
RING = "#4A8FE0"     # a drawn line's dots
FINAL = "#E0A23A"
STATIC = "#4D4D59"   # obstacleStatic
LOOSE = "#8A6A4A"    # obstacleDynamic
PLATFORM = "#5A73A0"
NO_DRAW = "#E05050"
BOUND = "#C03A3A"


def dots(cx, cy, r, colour, count=14, dot=3.2):
    return [circle(cx + r * math.cos(2 * math.pi * i / count), cy + r * math.sin(2 * math.pi * i / count), dot, colour)
            for i in range(count)]


def arrow(x0, y0, x1, y1, colour):
    angle = math.atan2(y1 - y0, x1 - x0)
    head = [(x1, y1), (x1 - 9 * math.cos(angle - 0.5), y1 - 9 * math.sin(angle - 0.5)),
            (x1 - 9 * math.cos(angle + 0.5), y1 - 9 * math.sin(angle + 0.5))]
    return [f'<line x1="{x0:.1f}" y1="{y0:.1f}" x2="{x1:.1f}" y2="{y1:.1f}" stroke="{colour}" stroke-width="4" '
            f'stroke-linecap="round"/>', polygon(head, colour)]


def bird(cx, cy, scale=1.0):
    s = scale
    return [
        circle(cx, cy, 14 * s, "#F2C94C"),
        circle(cx + 5 * s, cy - 4 * s, 3.2 * s, INK),
        polygon([(cx + 12 * s, cy - 1 * s), (cx + 22 * s, cy + 3 * s), (cx + 12 * s, cy + 6 * s)], "#E8833A"),
    ]


def dashed(y, colour):
    return [f'<line x1="8" y1="{y}" x2="64" y2="{y}" stroke="{colour}" stroke-width="6" stroke-dasharray="9 6"/>']


def editor_icons():
    icons = {
        "StartRing": dots(C, C, 24, RING) + bird(C, C + 2, 0.7),
        "FinalRing": dots(C, C, 24, FINAL) + [polygon(
            [(C + 12 * math.cos(math.radians(90 + 72 * i / 2)) * (1 if i % 2 == 0 else 0.45),
              C - 12 * math.sin(math.radians(90 + 72 * i / 2)) * (1 if i % 2 == 0 else 0.45)) for i in range(10)],
            FINAL)],
        "Ring": dots(C, C, 24, RING),
        "Bird": bird(C - 4, C, 1.5),
        "Box": [rect(6, 26, 60, 20, STATIC, rx=2)],
        "LooseBox": [rect(16, 16, 40, 40, LOOSE, rx=3), rect(22, 22, 28, 6, "#FFFFFF", extra='fill-opacity="0.2"')],
        "LooseBall": [circle(C, C, 22, LOOSE), circle(C - 7, C - 7, 6, "#FFFFFF", extra='fill-opacity="0.2"')],
        "LightBall": [circle(C, C, 17, "#C9A882"), circle(C - 5, C - 5, 5, "#FFFFFF", extra='fill-opacity="0.35"'),
                      f'<path d="M 10 22 Q 4 36 10 50" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>',
                      f'<path d="M 62 22 Q 68 36 62 50" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>'],
        "Platform": [rect(10, 40, 52, 12, PLATFORM, rx=5)] + arrow(30, 26, 8, 26, INK) + arrow(42, 26, 64, 26, INK),
        "Lift": [rect(16, 48, 40, 10, PLATFORM, rx=4)] + arrow(C, 30, C, 8, INK) + arrow(C, 34, C, 44, INK),
        "Stopper": [rect(31, 8, 10, 56, "#E08A3A", rx=3)],
        "NoDraw": [rect(8, 14, 56, 44, NO_DRAW, rx=4, extra='fill-opacity="0.45"'),
                   f'<line x1="18" y1="24" x2="54" y2="48" stroke="{NO_DRAW}" stroke-width="6" stroke-linecap="round"/>',
                   f'<line x1="54" y1="24" x2="18" y2="48" stroke="{NO_DRAW}" stroke-width="6" stroke-linecap="round"/>'],
        "Bound": dashed(52, BOUND) + arrow(C, 14, C, 40, BOUND),
        "BirdBound": dashed(56, BOUND) + bird(C - 4, 28, 0.9),
    }
    return {name: svg(SIZE, SIZE, parts) for name, parts in icons.items()}
