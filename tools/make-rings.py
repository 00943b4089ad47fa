#!/usr/bin/env python3
"""Writes the level ring templates of resources/Prefabs/Lines.

A level ring is built the way a drawn ring would be: dots every DOT_GAP units
along a circle, wrapped in one band whose outline follows the chain at the
line's half width (a fifth less than the dot's radius), plus a trigger copy of
the band (the `body` child) and a target at the centre, which is the ring's
first child. The band runs two dots past the first one so that its ends
overlap, as the ends of a drawn loop do; the physics resolves the overlap.
Like a finished drawn line, the band is thinned by Douglas-Peucker at
OUTLINE_TOLERANCE, with the game's own single-precision arithmetic.

The dot's drawn size is read from the dot template, so the band always matches
the dots. Run from anywhere; the output is the same on every run:

    python3 tools/make-rings.py
"""

import math
import os
import re
import struct
import xml.etree.ElementTree as ET

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
PREFABS = os.path.join(ROOT, "resources", "Prefabs")
DOT_TEMPLATE = "Prefabs/Dots/Dot"

DOT_GAP = 0.05          # world units between dots, the ink spacing
HALF_WIDTH_DIVISOR = 2.5  # the band is 0.8 of the dot's width
OVERLAP_DOTS = 2        # how far the band's end runs past its start
LINE_MASS = 1.0         # level rings are light: a drawn ring of 120 dots
ANGULAR_DAMPING = 2.0   # a ring rolls on its facets; this lets it settle
OUTLINE_TOLERANCE = 0.05  # as a drawn line's band is thinned when it is finished

RINGS = [
    # file, radius, first child, the target's look
    ("Ring", 1.0, "Target", None),
    ("FinalRing", 1.0, "FinalTarget", ("circle", 0.4, "0.98 0.8 0.25 1")),
]

INK = "0.17 0.17 0.17 1"


def dot_half_width():
    tree = ET.parse(os.path.join(ROOT, "resources", DOT_TEMPLATE + ".xml"))
    root = tree.getroot()
    scale_x = 1.0
    transform = root.find("transform")
    if transform is not None and transform.get("scale"):
        scale_x = float(re.split(r"[ ,]+", transform.get("scale").strip())[0])
    for component in root.findall("component"):
        if component.get("type") == "SpriteRenderer":
            size = component.get("size", "1 1")
            width = float(re.split(r"[ ,]+", size.strip())[0])
            return width * scale_x / HALF_WIDTH_DIVISOR
    raise SystemExit(DOT_TEMPLATE + " has no SpriteRenderer")


def ring_centres(radius):
    """Dot centres counter-clockwise from the rightmost point, where the first
    dot's outline (laid out along x) is already radial."""
    count = round(2.0 * math.pi * radius / DOT_GAP)
    step = 2.0 * math.pi / count
    return [(radius * math.cos(i * step), radius * math.sin(i * step)) for i in range(count + OVERLAP_DOTS + 1)], count


def band(centres, half_width):
    """The outline as the line grows it: for each new dot a point each side of
    it across the direction from the previous dot, one appended, one put in
    front."""
    outline = []
    for index, (x, y) in enumerate(centres):
        nx, ny = centres[index - 1] if index > 0 else (x, y)
        dx, dy = x - nx, y - ny
        angle = math.atan2(dx, -dy) if index > 0 else math.pi
        ux, uy = math.cos(angle), math.sin(angle)
        outline.append((x + half_width * ux, y + half_width * uy))
        outline.insert(0, (x - half_width * ux, y - half_width * uy))
    return outline


def f32(value):
    """The value as a single-precision float holds it."""
    return struct.unpack("f", struct.pack("f", value))[0]


def perpendicular_distance(p1, p2, p):
    """Twice the triangle's area over its base, in the order and precision the
    game uses (ColliderOptimizationHelper::PerpendicularDistance)."""
    x1, y1, x2, y2, x, y = (f32(v) for v in (p1[0], p1[1], p2[0], p2[1], p[0], p[1]))
    total = f32(f32(f32(x1 * y2) + f32(x2 * y)) + f32(y1 * x))
    total = f32(total - f32(y1 * x2))
    total = f32(total - f32(y2 * x))
    total = f32(total - f32(x1 * y))
    area = abs(f32(0.5 * total))
    squared_base = f32(f32(f32(x1 - x2) * f32(x1 - x2)) + f32(f32(y1 - y2) * f32(y1 - y2)))
    return area / math.sqrt(squared_base) * 2.0 if squared_base > 0.0 else float("nan")


def thin(points, tolerance):
    """Douglas-Peucker as the game thins a finished line's band."""
    if len(points) < 3:
        return list(points)
    keep = [0, len(points) - 1]
    last = len(points) - 1
    while last > 0 and points[0] == points[last]:
        last -= 1
    spans = [(0, last)]
    while spans:
        first, last = spans.pop()
        while first < last:
            farthest, max_distance = 0, 0.0
            for index in range(first + 1, last):
                distance = perpendicular_distance(points[first], points[last], points[index])
                if distance > max_distance:
                    farthest, max_distance = index, distance
            if farthest == 0 or max_distance <= f32(tolerance):
                break
            keep.append(farthest)
            spans.append((first, farthest))
            first = farthest
    return [points[i] for i in sorted(keep)]


def fmt(value):
    text = "%.5f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def points_text(points):
    return " ".join(fmt(x) + "," + fmt(y) for x, y in points)


def write_ring(name, radius, first_child, look, half_width):
    centres, count = ring_centres(radius)
    outline = points_text(thin([(f32(x), f32(y)) for x, y in band(centres, half_width)], OUTLINE_TOLERANCE))
    lines = []
    add = lines.append
    add("<!-- Generated by tools/make-rings.py; edit the script, not this file. -->")
    add('<object name="%s" tag="Line" layer="Line">' % name)
    add('  <component type="RigidBody" bodyType="kinematic" mass="%s" angularDamping="%s" bullet="true"/>'
        % (fmt(LINE_MASS), fmt(ANGULAR_DAMPING)))
    add('  <component type="LocalClock"/>')
    add('  <component type="TimedBody"/>')
    add('  <component type="PolygonCollider">')
    add('    <field name="points">%s</field>' % outline)
    add("  </component>")
    add('  <component type="DotLine" dotPrefab="%s" target="%s" body="Body"/>' % (DOT_TEMPLATE, first_child))
    add('  <component type="DynamicObject"/>')
    add('  <object name="%s" tag="Target" layer="Target">' % first_child)
    add('    <component type="CircleCollider" radius="0.15" isTrigger="true"/>')
    if look is not None:
        shape, size, color = look
        add('    <component type="SpriteRenderer" shape="%s" size="%s %s" color="%s" sortingOrder="2"/>'
            % (shape, fmt(size), fmt(size), color))
    add("  </object>")
    add('  <object name="Body" tag="LineBody" layer="LineBody">')
    add('    <component type="PolygonCollider" isTrigger="true">')
    add('      <field name="points">%s</field>' % outline)
    add("    </component>")
    add('    <component type="LineBody"/>')
    add("  </object>")
    for index, (x, y) in enumerate(centres[:count]):
        add('  <object name="Dot_%d" tag="Dot" layer="Dot">' % index)
        add('    <transform position="%s %s 0"/>' % (fmt(x), fmt(y)))
        add('    <component type="SpriteRenderer" shape="circle" size="%s" color="%s" sortingOrder="1"/>'
            % (dot_size_text(), INK))
        add('    <component type="CircleCollider" radius="%s"/>' % fmt(dot_radius()))
        add("  </object>")
    add("</object>")
    path = os.path.join(PREFABS, "Lines", name + ".xml")
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")
    print("%s: %d dots, radius %s, band half width %s" % (path, count, fmt(radius), fmt(half_width)))


def dot_component(kind):
    tree = ET.parse(os.path.join(ROOT, "resources", DOT_TEMPLATE + ".xml"))
    for component in tree.getroot().findall("component"):
        if component.get("type") == kind:
            return component
    raise SystemExit(DOT_TEMPLATE + " has no " + kind)


def dot_size_text():
    return dot_component("SpriteRenderer").get("size", "1 1")


def dot_radius():
    return float(dot_component("CircleCollider").get("radius", "0.5"))


def main():
    half_width = dot_half_width()
    for name, radius, first_child, look in RINGS:
        write_ring(name, radius, first_child, look, half_width)


if __name__ == "__main__":
    main()
