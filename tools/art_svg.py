"""Small SVG writers for tools/make-art.py: numbers rounded, one element a line."""

import os


def n(value):
    text = f"{value:.2f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def svg(width, height, parts):
    body = "\n".join("  " + p for p in parts)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{n(width)}" height="{n(height)}" '
            f'viewBox="0 0 {n(width)} {n(height)}">\n{body}\n</svg>\n')


def circle(cx, cy, r, fill, extra=""):
    return f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}" fill="{fill}" {extra}'.rstrip() + "/>"


def ellipse(cx, cy, rx, ry, fill, rotate=0.0, extra=""):
    turn = f' transform="rotate({n(rotate)} {n(cx)} {n(cy)})"' if rotate else ""
    return (f'<ellipse cx="{n(cx)}" cy="{n(cy)}" rx="{n(rx)}" ry="{n(ry)}" fill="{fill}"{turn} {extra}'
            .rstrip() + "/>")


def rect(x, y, w, h, fill, rx=0.0, extra=""):
    corner = f' rx="{n(rx)}"' if rx else ""
    return f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}"{corner} fill="{fill}" {extra}'.rstrip() + "/>"


def path(d, fill, extra=""):
    return f'<path d="{d}" fill="{fill}" {extra}'.rstrip() + "/>"


def polygon(points, fill, extra=""):
    text = " ".join(f"{n(x)},{n(y)}" for x, y in points)
    return f'<polygon points="{text}" fill="{fill}" {extra}'.rstrip() + "/>"


def write(file, text):
    os.makedirs(os.path.dirname(file), exist_ok=True)
    with open(file, "w", encoding="utf-8") as out:
        out.write(text)
