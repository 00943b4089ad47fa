"""The six bird skins for tools/make-art.py: frames of each status and the templates.

A bird is drawn facing right in a 48-unit box (shown 0.64 world units wide,
about 60 pixels on the 1080-pixel screen). Statuses: 1 idle (with a blink),
2 preening its wing (plays once, then rests), 3 flying (a wing beat),
4 dropping (wings up, eyes wide).
"""

from art_svg import svg, circle, ellipse, rect, path, polygon

DARK = "#2B2B2B"
CENTRE = (23.0, 24.0)  # the body's centre in the box
BODY_R = 16.0


class Bird:
    def __init__(self, name, body, belly, wing, beak, feet, behind=None, front=None, eye=None):
        self.name = name
        self.body, self.belly, self.wing, self.beak, self.feet = body, belly, wing, beak, feet
        self.behind = behind or (lambda bird: [])  # crest and tail, under the body
        self.front = front or (lambda bird: [])    # markings over the body, under the eye
        self.eye = eye


# ---------------------------------------------------------------- parts

WINGS = {
    "rest": (17, 27, -20),
    "raised": (15, 20, -50),
    "up": (14, 12, -72),
    "mid": (10, 23, -5),
    "down": (15, 33, 40),
    "high": (13, 10, -82),
    "high2": (14, 12, -66),
}


def wing(bird, pose):
    x, y, turn = WINGS[pose]
    return ellipse(x, y, 10, 6.2, bird.wing, rotate=turn)


def standard_eye(look):
    if look == "blink":
        return [path("M 27 20.5 Q 30 22.8 33 20.5", "none",
                     extra=f'stroke="{DARK}" stroke-width="1.7" stroke-linecap="round"')]
    if look == "wide":
        return [circle(30, 19.5, 4.4, "#FFFFFF"), circle(31, 19.5, 2.3, DARK)]
    return [circle(30, 19.5, 3.1, DARK), circle(31.1, 18.4, 1.0, "#FFFFFF")]


def beak(bird, open_mouth):
    if open_mouth:
        return [polygon([(37, 20.5), (45.5, 21.8), (37, 24.5)], bird.beak),
                polygon([(37, 25), (43.5, 28), (37, 28)], bird.beak)]
    return [polygon([(37, 20.5), (45.5, 23.6), (37, 27.5)], bird.beak)]


def feet(bird, pose):
    if pose == "tucked":
        return []
    drop = 3.0 if pose == "dangling" else 0.0
    stroke = f'stroke="{bird.feet}" stroke-width="1.8" stroke-linecap="round"'
    return [f'<line x1="20" y1="39" x2="{19 - drop / 2}" y2="{44 + drop}" {stroke}/>',
            f'<line x1="26" y1="39" x2="{27 + drop / 2}" y2="{44 + drop}" {stroke}/>']


def head(bird, look, open_mouth, tilt):
    eye = bird.eye(look) if bird.eye else standard_eye(look)
    parts = bird.front(bird) + eye + beak(bird, open_mouth)
    if not tilt:
        return parts
    return [f'<g transform="rotate({tilt} {CENTRE[0]} {CENTRE[1]})">'] + parts + ["</g>"]


def frame(bird, wing_pose, look="open", open_mouth=False, tilt=0, feet_pose="standing", lean=0):
    cx, cy = CENTRE
    parts = feet(bird, feet_pose) + bird.behind(bird) + [
        circle(cx, cy, BODY_R, bird.body),
        ellipse(cx + 3, cy + 5.5, 10.5, 8.5, bird.belly),
    ] + head(bird, look, open_mouth, tilt) + [wing(bird, wing_pose)]
    if lean:
        parts = [f'<g transform="rotate({lean} {cx} {cy})">'] + parts + ["</g>"]
    return svg(60, 60, parts).replace('viewBox="0 0 60 60"', 'viewBox="0 0 48 48"')


def bird_frames(bird):
    return {
        "Idle": frame(bird, "rest"),
        "Blink": frame(bird, "rest", look="blink"),
        "Preen1": frame(bird, "raised"),
        "Preen2": frame(bird, "raised", look="blink", tilt=22),
        "Fly1": frame(bird, "up", feet_pose="tucked", lean=-6),
        "Fly2": frame(bird, "mid", feet_pose="tucked", lean=-6),
        "Fly3": frame(bird, "down", feet_pose="tucked", lean=-6),
        "Drop1": frame(bird, "high", look="wide", open_mouth=True, feet_pose="dangling"),
        "Drop2": frame(bird, "high2", look="wide", open_mouth=True, feet_pose="dangling"),
    }


# ---------------------------------------------------------------- skins

def chick_behind(bird):
    return [ellipse(20, 9, 2.6, 5.2, bird.body, rotate=-22), ellipse(25, 8.5, 2.2, 4.6, bird.body, rotate=14)]


def jay_behind(bird):
    return [ellipse(16, 10, 2.6, 6.5, bird.wing, rotate=-42), ellipse(21, 7.5, 2.6, 6.5, bird.wing, rotate=-16),
            ellipse(26, 8, 2.4, 5.8, bird.wing, rotate=10), ellipse(5.5, 29, 6.5, 3, bird.wing, rotate=22)]


def cardinal_behind(bird):
    return [polygon([(13, 15), (19, 1.5), (29, 11)], bird.body), polygon([(9, 26), (1, 33), (9, 35)], bird.wing)]


def cardinal_front(bird):
    return [ellipse(31, 21, 6.5, 5, "#6B2020")]


def parrot_behind(bird):
    return [polygon([(10, 29), (1, 44), (5, 46), (14, 33)], "#2F7FC0"),
            polygon([(12, 32), (6, 46), (10, 47), (16, 35)], "#E8672B"),
            ellipse(22, 8.5, 2.6, 5.5, bird.body, rotate=-8)]


def parrot_front(bird):
    return [ellipse(33.5, 25, 3, 2, "#F2D04A")]


def parrot_eye(look):
    ring = [] if look == "blink" else [circle(30, 19.5, 4.3, "#FFFFFF")]
    return ring + standard_eye(look)


def rosa_behind(bird):
    return [polygon([(16, 5.5), (23, 9.5), (16, 13)], "#8A4FD6"), polygon([(30, 5.5), (23, 9.5), (30, 13)], "#8A4FD6"),
            circle(23, 9.5, 2.2, "#A56BEB")]


def rosa_front(bird):
    return [ellipse(33, 26.5, 3.2, 1.9, "#F0609A", extra='fill-opacity="0.55"')]


def rosa_eye(look):
    lashes = [f'<line x1="{x0}" y1="{y0}" x2="{x1}" y2="{y1}" stroke="{DARK}" stroke-width="1.1" stroke-linecap="round"/>'
              for x0, y0, x1, y1 in ((28, 17, 26.8, 14.8), (30, 16.4, 30, 14), (32, 17, 33.2, 14.8))]
    return standard_eye(look) + ([] if look == "wide" else lashes)


def owl_behind(bird):
    return [polygon([(11, 15), (11.5, 3), (19.5, 10)], bird.body), polygon([(27, 9), (34, 2), (35, 13.5)], bird.body)]


def owl_front(bird):
    chevrons = []
    for x, y in ((21, 28), (27, 28), (24, 32.5)):
        chevrons.append(f'<polyline points="{x - 2},{y} {x},{y + 1.8} {x + 2},{y}" fill="none" stroke="#B08A5E" '
                        f'stroke-width="1.2" stroke-linecap="round"/>')
    return [circle(30.5, 20.5, 8, "#E8D3B0")] + chevrons


def owl_eye(look):
    if look == "blink":
        return standard_eye("blink")
    radius = 5.0 if look == "wide" else 4.4
    return [circle(30.5, 19.5, radius, "#FFD15C"), circle(31, 19.5, radius * 0.52, DARK),
            circle(32, 18.3, 0.9, "#FFFFFF")]


BIRDS = (
    Bird("the yellow chick", "#F9C233", "#FFE38C", "#E7A41E", "#E8672B", "#E8912B", behind=chick_behind),
    Bird("the blue jay", "#4FA3E0", "#D3EAF9", "#2F7FC0", "#F2A33A", "#E8912B", behind=jay_behind),
    Bird("the red cardinal", "#E85A5A", "#F7A493", "#BF3C3C", "#F2A33A", "#C77A2B",
         behind=cardinal_behind, front=cardinal_front),
    Bird("the green parrot", "#5BBF6A", "#CBEBA6", "#3A984C", "#F2D04A", "#8A8A8A",
         behind=parrot_behind, front=parrot_front, eye=parrot_eye),
    Bird("the pink songbird", "#F08CB8", "#FCD6E6", "#D6649A", "#F2A33A", "#E8912B",
         behind=rosa_behind, front=rosa_front, eye=rosa_eye),
    Bird("the brown owl", "#9A7250", "#E8D3B0", "#76553A", "#E8912B", "#C77A2B",
         behind=owl_behind, front=owl_front, eye=owl_eye),
)


# ---------------------------------------------------------------- templates

def clips(n):
    art = f"Sprites/Birds/{n}/"
    idle = " ".join([art + "Idle"] * 11 + [art + "Blink"])
    preen = " ".join(art + f for f in ("Preen1", "Preen2", "Preen2", "Preen1"))
    fly = " ".join(art + f for f in ("Fly1", "Fly2", "Fly3", "Fly2"))
    drop = " ".join(art + f for f in ("Drop1", "Drop2"))
    return f"1 0.15 {idle}; 2 0.12 once rest=4 {preen}; 3 0.07 {fly}; 4 0.1 {drop}"


def bird_template(n, bird):
    return f"""<!-- Bird {n}, {bird.name} (made by tools/make-art.py). The bird's origin is at its
     feet: the collider sits one radius above it. Player turns "Model" to face where the
     bird flies, so the body keeps its angle in the drawing plane; the Animator keeps the
     sprite of "Model/View" flat, mirrored when the bird faces left, and shows the frames
     of each status (1 idle, 2 preening, 3 flying, 4 dropping). -->
<object name="Player{n}" tag="Player" layer="Player">
  <component type="RigidBody" bodyType="dynamic" fixedRotation="true" mass="1"/>
  <component type="CircleCollider" radius="0.22" offset="0 0.22"/>
  <component type="NavAgent" speed="2.5" lookahead="0.3" waypointDistance="0.2" slowdownDistance="0.3"
             endReachedDistance="0.02" repathSeconds="0.5"/>
  <component type="Player" dropDistance="0.4" model="Model"/>
  <component type="Animator" parameter="ActionID" view="Model/View" sideView="true"
             clips="{clips(n)}"/>
  <object name="Model">
    <transform position="0 0.22 0"/>
    <object name="View">
      <transform position="0 0.04 0"/>
      <component type="SpriteRenderer" sprite="Sprites/Birds/{n}/Idle" size="0.64 0.64" sortingOrder="3"/>
    </object>
  </object>
</object>
"""
