"""The players' characters of the hall's shared folder: a full figure
(135 x 270) and two head-and-shoulders avatars (48 x 48, 32 x 32) for each
character id. Character 0 is the neutral default every missing id falls
back to."""

from art import GOLD, INK, vgrad

# id: (skin, hair, top, trousers, hair style)
CHARACTERS = [
    ("#d9d9d9", "#9a9a9a", "#8a8f96", "#5d6168", "plain"),   # 0: the neutral default
    ("#f6d2b0", "#2b1d14", "#2f6fb3", "#26324a", "short"),
    ("#f3cfae", "#3a2416", "#c83a4a", "#3a2a2a", "long"),
    ("#eac09a", "#1b1b1b", "#2e8656", "#403020", "spiky"),
    ("#f8dcc0", "#6a3d1e", "#e0a030", "#2a3a5a", "bun"),
    ("#e6b88e", "#111111", "#6a4aa0", "#222222", "short"),
    ("#f5d5b5", "#8a4a1a", "#1f8a8a", "#3a2a1a", "long"),
    ("#efc7a2", "#2a2a2a", "#a04020", "#1a2a3a", "cap"),
]


def _hair(style, cx, top, r, colour):
    if style == "plain":
        return ""
    if style == "long":
        return (f'<path d="M{cx - r * 1.1:.2f},{top + r * 2.2:.2f} Q{cx - r * 1.25:.2f},{top - r * 0.2:.2f} {cx:.2f},{top - r * 0.15:.2f} '
                f'Q{cx + r * 1.25:.2f},{top - r * 0.2:.2f} {cx + r * 1.1:.2f},{top + r * 2.2:.2f} L{cx + r * 0.8:.2f},{top + r * 0.9:.2f} '
                f'Q{cx:.2f},{top + r * 0.3:.2f} {cx - r * 0.8:.2f},{top + r * 0.9:.2f} z" fill="{colour}"/>')
    if style == "spiky":
        pts = " ".join(f"{cx + (i - 3) * r * 0.33:.2f},{top + (r * 0.05 if i % 2 else -r * 0.35):.2f}" for i in range(7))
        return (f'<polygon points="{cx - r:.2f},{top + r * 0.7:.2f} {pts} {cx + r:.2f},{top + r * 0.7:.2f}" fill="{colour}"/>')
    if style == "bun":
        return (f'<circle cx="{cx:.2f}" cy="{top - r * 0.15:.2f}" r="{r * 0.4:.2f}" fill="{colour}"/>'
                f'<path d="M{cx - r:.2f},{top + r * 0.8:.2f} Q{cx:.2f},{top - r * 0.5:.2f} {cx + r:.2f},{top + r * 0.8:.2f} z" fill="{colour}"/>')
    if style == "cap":
        return (f'<path d="M{cx - r:.2f},{top + r * 0.7:.2f} Q{cx:.2f},{top - r * 0.6:.2f} {cx + r:.2f},{top + r * 0.7:.2f} z" fill="#c03020"/>'
                f'<rect x="{cx - r * 0.2:.2f}" y="{top + r * 0.5:.2f}" width="{r * 1.6:.2f}" height="{r * 0.22:.2f}" rx="{r * 0.1:.2f}" fill="#902010"/>')
    return (f'<path d="M{cx - r:.2f},{top + r * 0.8:.2f} Q{cx - r:.2f},{top - r * 0.2:.2f} {cx:.2f},{top - r * 0.15:.2f} '
            f'Q{cx + r:.2f},{top - r * 0.2:.2f} {cx + r:.2f},{top + r * 0.8:.2f} Q{cx:.2f},{top + r * 0.25:.2f} {cx - r:.2f},{top + r * 0.8:.2f} z" '
            f'fill="{colour}"/>')


def _head(cid, cx, cy, r):
    skin, hair, _, _, style = CHARACTERS[cid]
    top = cy - r
    face = (f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r:.2f}" fill="{skin}" stroke="{INK}" stroke-width="{max(0.6, r * 0.05):.2f}"/>')
    if cid == 0:
        return face
    eyes = "".join(f'<ellipse cx="{cx + d * r * 0.35:.2f}" cy="{cy:.2f}" rx="{r * 0.09:.2f}" ry="{r * 0.13:.2f}" fill="{INK}"/>'
                   for d in (-1, 1))
    mouth = (f'<path d="M{cx - r * 0.25:.2f},{cy + r * 0.4:.2f} q{r * 0.25:.2f},{r * 0.2:.2f} {r * 0.5:.2f},0" fill="none" '
             f'stroke="{INK}" stroke-width="{max(0.6, r * 0.07):.2f}" stroke-linecap="round"/>')
    return face + _hair(style, cx, top, r, hair) + eyes + mouth


def figure_painter(cid):
    def paint(u, w, h, f):
        _, _, top_colour, legs, _ = CHARACTERS[cid]
        cx = w / 2
        r = w * 0.2
        head_cy = h * 0.14
        # The feet end at 0.925 of the height: the start button (placed
        # below the right seat's figure on the narrowest table) stays clear.
        body_top = head_cy + r * 1.05
        body = (f'<defs>{vgrad(u + "t", top_colour, "#00000000" if False else top_colour)}</defs>'
                f'<path d="M{cx - w * 0.3:.2f},{body_top + h * 0.03:.2f} Q{cx:.2f},{body_top - h * 0.02:.2f} {cx + w * 0.3:.2f},{body_top + h * 0.03:.2f} '
                f'L{cx + w * 0.34:.2f},{h * 0.56:.2f} L{cx - w * 0.34:.2f},{h * 0.56:.2f} z" fill="{top_colour}" stroke="{INK}" stroke-width="1"/>'
                f'<rect x="{cx - w * 0.42:.2f}" y="{body_top + h * 0.04:.2f}" width="{w * 0.11:.2f}" height="{h * 0.28:.2f}" rx="{w * 0.05:.2f}" '
                f'fill="{top_colour}" stroke="{INK}" stroke-width="1"/>'
                f'<rect x="{cx + w * 0.31:.2f}" y="{body_top + h * 0.04:.2f}" width="{w * 0.11:.2f}" height="{h * 0.28:.2f}" rx="{w * 0.05:.2f}" '
                f'fill="{top_colour}" stroke="{INK}" stroke-width="1"/>'
                f'<rect x="{cx - w * 0.25:.2f}" y="{h * 0.555:.2f}" width="{w * 0.22:.2f}" height="{h * 0.33:.2f}" rx="{w * 0.04:.2f}" '
                f'fill="{legs}" stroke="{INK}" stroke-width="1"/>'
                f'<rect x="{cx + w * 0.03:.2f}" y="{h * 0.555:.2f}" width="{w * 0.22:.2f}" height="{h * 0.33:.2f}" rx="{w * 0.04:.2f}" '
                f'fill="{legs}" stroke="{INK}" stroke-width="1"/>'
                f'<ellipse cx="{cx - w * 0.15:.2f}" cy="{h * 0.9:.2f}" rx="{w * 0.14:.2f}" ry="{h * 0.025:.2f}" fill="{INK}"/>'
                f'<ellipse cx="{cx + w * 0.15:.2f}" cy="{h * 0.9:.2f}" rx="{w * 0.14:.2f}" ry="{h * 0.025:.2f}" fill="{INK}"/>')
        if cid == 0:
            body = body.replace(INK, "#777777")
        return body + _head(cid, cx, head_cy, r)
    return paint


def avatar_painter(cid):
    def paint(u, w, h, f):
        _, _, top_colour, _, _ = CHARACTERS[cid]
        cx = w / 2
        r = w * 0.27
        return (f'<defs>{vgrad(u + "bg", "#fdf3da", "#e4cf9e")}</defs>'
                f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="{w * 0.12:.2f}" fill="url(#{u}bg)" '
                f'stroke="{GOLD}" stroke-width="1"/>'
                f'<path d="M{cx - w * 0.4:.2f},{h:.2f} Q{cx - w * 0.38:.2f},{h * 0.66:.2f} {cx:.2f},{h * 0.66:.2f} '
                f'Q{cx + w * 0.38:.2f},{h * 0.66:.2f} {cx + w * 0.4:.2f},{h:.2f} z" fill="{top_colour}"/>'
                + _head(cid, cx, h * 0.4, r))
    return paint
