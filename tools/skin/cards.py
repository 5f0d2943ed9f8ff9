"""Card faces and backs. Frame k of a face strip is card id mod 54: suits of
13 cards from the two up to the ace (suit = k / 13), then the small and the
big joker. Every face carries its rank and suit in the top-left corner, large
enough to read when only the left strip of the card shows in a fanned hand."""

from art import GOLD, GOLD_DARK, GOLD_LIGHT, INK, RED, RED_DARK, text, vgrad

# Suit order of the strips: 0 spades, 1 hearts, 2 clubs, 3 diamonds.
SUITS = ("spade", "heart", "club", "diamond")
RED_SUITS = ("heart", "diamond")
RANKS = ("2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A")
BLACK = "#1b1b22"

# Suit symbols in a 20 x 20 box centred on (0, 0).
SUIT_PATHS = {
    "heart": "M0,-4 C-2.5,-9.5 -10,-8.5 -10,-2 C-10,3.5 -4,6.5 0,10 C4,6.5 10,3.5 10,-2 "
             "C10,-8.5 2.5,-9.5 0,-4 Z",
    "diamond": "M0,-10 L7.5,0 L0,10 L-7.5,0 Z",
    "spade": "M0,-10 C-3.5,-5.5 -10,-2.5 -10,2.5 C-10,6.5 -5.5,8 -1.8,5.5 L-3.5,10 L3.5,10 "
             "L1.8,5.5 C5.5,8 10,6.5 10,2.5 C10,-2.5 3.5,-5.5 0,-10 Z",
    "club": "M0,-10 C-3.4,-10 -5.2,-7 -4.4,-4.2 C-4.2,-3.4 -3.8,-2.8 -3.4,-2.3 C-6.8,-3.6 -10,-1 -10,2.3 "
            "C-10,5.6 -6.4,7.6 -3.2,5.8 C-2.4,5.4 -1.8,4.8 -1.4,4.2 L-3.4,10 L3.4,10 L1.4,4.2 "
            "C1.8,4.8 2.4,5.4 3.2,5.8 C6.4,7.6 10,5.6 10,2.3 C10,-1 6.8,-3.6 3.4,-2.3 "
            "C3.8,-2.8 4.2,-3.4 4.4,-4.2 C5.2,-7 3.4,-10 0,-10 Z",
}

# Pip positions for the numbered cards, in units of the pip area (x 0..1,
# y 0..1); pips below the middle are drawn upside down.
PIP_LAYOUTS = {
    "2": [(0.5, 0.0), (0.5, 1.0)],
    "3": [(0.5, 0.0), (0.5, 0.5), (0.5, 1.0)],
    "4": [(0, 0), (1, 0), (0, 1), (1, 1)],
    "5": [(0, 0), (1, 0), (0.5, 0.5), (0, 1), (1, 1)],
    "6": [(0, 0), (1, 0), (0, 0.5), (1, 0.5), (0, 1), (1, 1)],
    "7": [(0, 0), (1, 0), (0.5, 0.25), (0, 0.5), (1, 0.5), (0, 1), (1, 1)],
    "8": [(0, 0), (1, 0), (0.5, 0.25), (0, 0.5), (1, 0.5), (0.5, 0.75), (0, 1), (1, 1)],
    "9": [(0, 0), (1, 0), (0, 1 / 3), (1, 1 / 3), (0.5, 0.5), (0, 2 / 3), (1, 2 / 3), (0, 1), (1, 1)],
    "10": [(0, 0), (1, 0), (0.5, 1 / 6), (0, 1 / 3), (1, 1 / 3), (0, 2 / 3), (1, 2 / 3),
           (0.5, 5 / 6), (0, 1), (1, 1)],
}


def suit_symbol(suit, cx, cy, size, flip=False, fill=None):
    colour = fill or (RED if suit in RED_SUITS else BLACK)
    s = size / 20.0
    rot = " rotate(180)" if flip else ""
    return (f'<path d="{SUIT_PATHS[suit]}" fill="{colour}" '
            f'transform="translate({cx:.2f},{cy:.2f}){rot} scale({s:.3f})"/>')


def _card_base(u, w, h):
    r = max(3, w * 0.07)
    return (f'<defs>{vgrad(u + "p", "#ffffff", "#f1ece0")}</defs>'
            f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="{r:.2f}" fill="url(#{u}p)" '
            f'stroke="#6b6256" stroke-width="1"/>')


def _corner_index(rank, suit, w, h, flip=False):
    """Rank and suit in the corner: sized from the card width so the small
    cards stay readable (the rank takes about a third of the width)."""
    colour = RED if suit in RED_SUITS else BLACK
    fs = w * (0.30 if rank != "10" else 0.27)
    cx = w * 0.17
    rank_y = fs * 0.62 + h * 0.02
    pip = w * 0.22
    pip_y = rank_y + fs * 0.5 + pip * 0.55
    body = (text(cx, rank_y, rank, fs, fill=colour,
                 spacing=-fs * 0.08 if rank == "10" else 0)
            + suit_symbol(suit, cx, pip_y, pip))
    if flip:
        return f'<g transform="rotate(180 {w / 2:.2f} {h / 2:.2f})">{body}</g>'
    return body


def _court(rank, suit, u, w, h):
    """J, Q, K: a framed panel with a crown or a plume and the big letter."""
    colour = RED if suit in RED_SUITS else BLACK
    # Between the corner indexes (small cards have only the top one).
    x0, y0, x1, y1 = (w * 0.3, h * 0.2, w * 0.88, h * 0.82) if w < 60 else (w * 0.3, h * 0.16, w * 0.7, h * 0.84)
    pw, ph = x1 - x0, y1 - y0
    cx = (x0 + x1) / 2
    tint = "#fbe3e0" if suit in RED_SUITS else "#e3e6f0"
    parts = [f'<defs>{vgrad(u + "c", tint, "#ffffff")}</defs>',
             f'<rect x="{x0:.2f}" y="{y0:.2f}" width="{pw:.2f}" height="{ph:.2f}" rx="{w * 0.04:.2f}" '
             f'fill="url(#{u}c)" stroke="{GOLD_DARK}" stroke-width="{max(0.8, w * 0.015):.2f}"/>']
    crown_y = y0 + ph * 0.2
    cw = pw * 0.5
    if rank == "K":
        parts.append(f'<path d="M{cx - cw / 2:.2f},{crown_y + cw * 0.35:.2f} l0,-{cw * 0.45:.2f} '
                     f'l{cw * 0.25:.2f},{cw * 0.25:.2f} l{cw * 0.25:.2f},-{cw * 0.35:.2f} '
                     f'l{cw * 0.25:.2f},{cw * 0.35:.2f} l{cw * 0.25:.2f},-{cw * 0.25:.2f} '
                     f'l0,{cw * 0.45:.2f} z" fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="0.8"/>')
    elif rank == "Q":
        parts.append(f'<path d="M{cx - cw / 2:.2f},{crown_y + cw * 0.3:.2f} '
                     f'q{cw / 4:.2f},-{cw * 0.6:.2f} {cw / 2:.2f},-{cw * 0.3:.2f} '
                     f'q{cw / 4:.2f},-{cw * 0.3:.2f} {cw / 2:.2f},{cw * 0.3:.2f} z" fill="{GOLD}" '
                     f'stroke="{GOLD_DARK}" stroke-width="0.8"/>')
        parts.append(f'<circle cx="{cx:.2f}" cy="{crown_y - cw * 0.1:.2f}" r="{cw * 0.09:.2f}" fill="{RED}"/>')
    else:
        parts.append(f'<path d="M{cx - cw * 0.4:.2f},{crown_y + cw * 0.3:.2f} '
                     f'q{cw * 0.3:.2f},-{cw * 0.9:.2f} {cw * 0.85:.2f},-{cw * 0.55:.2f} '
                     f'q-{cw * 0.3:.2f},{cw * 0.1:.2f} -{cw * 0.35:.2f},{cw * 0.55:.2f} z" '
                     f'fill="{colour}" opacity="0.85"/>')
    parts.append(text(cx, y0 + ph * 0.6, rank, ph * 0.42, fill=colour))
    parts.append(suit_symbol(suit, cx, y0 + ph * 0.88, pw * 0.2))
    return "".join(parts)


def _pips(rank, suit, w, h):
    if rank == "A":
        return suit_symbol(suit, w * 0.58, h * 0.52, w * 0.42)
    if w < 60:
        # Small cards: no room for pips beside the big index; one suit.
        return suit_symbol(suit, w * 0.6, h * 0.56, w * 0.36)
    x0, x1 = w * 0.38, w * 0.66
    y0, y1 = h * 0.2, h * 0.8
    size = w * 0.17
    parts = []
    for px, py in PIP_LAYOUTS[rank]:
        x = x0 + (x1 - x0) * px
        y = y0 + (y1 - y0) * py
        parts.append(suit_symbol(suit, x, y, size, flip=py > 0.5))
    return "".join(parts)


def _joker(big, u, w, h):
    colour = RED if big else BLACK
    fs = w * 0.2
    letters = "".join(text(w * 0.15, fs * 0.6 + i * fs * 0.95 + h * 0.02, ch, fs, fill=colour,
                           )
                      for i, ch in enumerate("JOKER"))
    cx, cy = w * 0.6, h * 0.56
    r = w * 0.26
    hat_colours = ("#d63a2f", "#f2b531", "#2f6fb3") if big else ("#555a66", "#9aa0aa", "#2b2e36")
    hat = (f'<path d="M{cx - r:.2f},{cy - r * 0.2:.2f} Q{cx - r * 1.2:.2f},{cy - r * 1.5:.2f} '
           f'{cx - r * 0.2:.2f},{cy - r * 1.6:.2f} L{cx:.2f},{cy - r * 0.5:.2f} z" fill="{hat_colours[0]}"/>'
           f'<path d="M{cx:.2f},{cy - r * 0.5:.2f} L{cx:.2f},{cy - r * 1.9:.2f} '
           f'Q{cx + r * 0.4:.2f},{cy - r * 1.2:.2f} {cx + r * 0.4:.2f},{cy - r * 0.4:.2f} z" fill="{hat_colours[1]}"/>'
           f'<path d="M{cx + r:.2f},{cy - r * 0.2:.2f} Q{cx + r * 1.2:.2f},{cy - r * 1.5:.2f} '
           f'{cx + r * 0.2:.2f},{cy - r * 1.6:.2f} L{cx:.2f},{cy - r * 0.5:.2f} z" fill="{hat_colours[2]}"/>')
    bells = "".join(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{r * 0.13:.2f}" fill="{GOLD}"/>'
                    for x, y in ((cx - r * 0.25, cy - r * 1.62), (cx, cy - r * 1.95),
                                 (cx + r * 0.22, cy - r * 1.62)))
    face = (f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r * 0.7:.2f}" fill="#ffe2c4" stroke="{INK}" '
            f'stroke-width="0.8"/>'
            f'<circle cx="{cx - r * 0.25:.2f}" cy="{cy - r * 0.1:.2f}" r="{r * 0.08:.2f}" fill="{INK}"/>'
            f'<circle cx="{cx + r * 0.25:.2f}" cy="{cy - r * 0.1:.2f}" r="{r * 0.08:.2f}" fill="{INK}"/>'
            f'<path d="M{cx - r * 0.35:.2f},{cy + r * 0.2:.2f} Q{cx:.2f},{cy + r * 0.6:.2f} '
            f'{cx + r * 0.35:.2f},{cy + r * 0.2:.2f}" fill="none" stroke="{RED_DARK}" stroke-width="{max(0.8, r * 0.08):.2f}"/>'
            f'<circle cx="{cx:.2f}" cy="{cy + r * 0.02:.2f}" r="{r * 0.1:.2f}" fill="{RED if big else GRAY_NOSE}"/>')
    collar = (f'<path d="M{cx - r * 0.9:.2f},{cy + r * 0.75:.2f} L{cx - r * 0.3:.2f},{cy + r * 1.3:.2f} '
              f'L{cx:.2f},{cy + r * 0.8:.2f} L{cx + r * 0.3:.2f},{cy + r * 1.3:.2f} '
              f'L{cx + r * 0.9:.2f},{cy + r * 0.75:.2f} z" fill="{hat_colours[1]}" stroke="{INK}" stroke-width="0.6"/>')
    frame = ""
    if big:
        frame = (f'<rect x="{w * 0.3:.2f}" y="{h * 0.08:.2f}" width="{w * 0.62:.2f}" height="{h * 0.84:.2f}" '
                 f'rx="{w * 0.05:.2f}" fill="none" stroke="{GOLD}" stroke-width="{max(0.8, w * 0.02):.2f}"/>')
    return frame + letters + hat + bells + face + collar


GRAY_NOSE = "#8d918e"


def face_painter():
    """The 54 frames of a card-face strip."""
    def paint(u, w, h, f):
        uu = f"{u}k{f}"
        base = _card_base(uu, w, h)
        if f >= 52:
            return base + _joker(f == 53, uu, w, h)
        suit = SUITS[f // 13]
        rank = RANKS[f % 13]
        middle = _court(rank, suit, uu, w, h) if rank in ("J", "Q", "K") else _pips(rank, suit, w, h)
        corners = _corner_index(rank, suit, w, h)
        if w >= 60:
            corners += _corner_index(rank, suit, w, h, True)
        return base + corners + middle
    return paint


def corner_painter():
    """Card corners (info boxes, chat tags): rank over suit on a small white
    tab; frame = card id mod 54."""
    def paint(u, w, h, f):
        body = (f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="2" fill="#ffffff" '
                f'stroke="#6b6256"/>')
        if f >= 52:
            colour = RED if f == 53 else BLACK
            return body + text(w / 2, h * 0.32, "王", w * 0.62, fill=colour) + \
                text(w / 2, h * 0.75, "大" if f == 53 else "小", w * 0.5, fill=colour)
        suit = SUITS[f // 13]
        rank = RANKS[f % 13]
        colour = RED if suit in RED_SUITS else BLACK
        fs = w * (0.62 if rank != "10" else 0.5)
        return (body + text(w / 2, h * 0.3, rank, fs, fill=colour)
                + suit_symbol(suit, w / 2, h * 0.72, w * 0.55))
    return paint


def back_painter():
    """The card back: a lattice of small diamonds in deep red inside a gold
    line, with a round emblem in the middle."""
    def paint(u, w, h, f):
        r = max(3, w * 0.07)
        m = max(3, w * 0.08)
        step = max(5.0, w / 8)
        lattice = []
        y = m
        row = 0
        while y < h - m + step:
            x = m + (step / 2 if row % 2 else 0)
            while x < w - m + step:
                lattice.append(f'<path d="M{x:.2f},{y - step / 2:.2f} l{step / 2:.2f},{step / 2:.2f} '
                               f'l-{step / 2:.2f},{step / 2:.2f} l-{step / 2:.2f},-{step / 2:.2f} z" '
                               f'fill="none" stroke="#e9a99f" stroke-width="0.7" opacity="0.55"/>')
                x += step
            y += step / 2
            row += 1
        er = min(w, h) * 0.2
        return (f'<defs>{vgrad(u + "b", "#b32c25", "#6e1511")}'
                f'<clipPath id="{u}cl"><rect x="{m:.2f}" y="{m:.2f}" width="{w - 2 * m:.2f}" '
                f'height="{h - 2 * m:.2f}" rx="{r * 0.6:.2f}"/></clipPath></defs>'
                f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="{r:.2f}" fill="#ffffff" '
                f'stroke="#6b6256"/>'
                f'<rect x="{m:.2f}" y="{m:.2f}" width="{w - 2 * m:.2f}" height="{h - 2 * m:.2f}" '
                f'rx="{r * 0.6:.2f}" fill="url(#{u}b)" stroke="{GOLD}" stroke-width="1"/>'
                f'<g clip-path="url(#{u}cl)">{"".join(lattice)}</g>'
                f'<circle cx="{w / 2:.2f}" cy="{h / 2:.2f}" r="{er:.2f}" fill="#7c1812" stroke="{GOLD}" '
                f'stroke-width="{max(1, w * 0.02):.2f}"/>'
                + suit_symbol("spade", w / 2 - er * 0.38, h / 2 - er * 0.3, er * 0.6, fill=GOLD_LIGHT)
                + suit_symbol("heart", w / 2 + er * 0.38, h / 2 - er * 0.3, er * 0.6, fill=GOLD_LIGHT)
                + suit_symbol("club", w / 2 - er * 0.38, h / 2 + er * 0.35, er * 0.6, fill=GOLD_LIGHT)
                + suit_symbol("diamond", w / 2 + er * 0.38, h / 2 + er * 0.35, er * 0.6, fill=GOLD_LIGHT))
    return paint
