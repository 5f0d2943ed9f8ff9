"""The one table of every resource the client loads by name: name, pack,
kind, size, frames and what it shows. The painters come from art, cards,
faces and figures; the sounds from audio; the song from midi."""

import art
import cards
import faces
import texts
from art import (CREAM, FELT, FELT_DARK, FELT_LIGHT, GOLD, GOLD_DARK, GOLD_LIGHT, INK, PARCHMENT,
                 RED, WOOD, WOOD_DARK, WOOD_LIGHT, board_image, button_strip, digit_strip,
                 glyph_strip, icon_button, label_image, text, vgrad, hgrad)
from model import (BUTTON, CHAT, CHECK, CHECKIN, COMMON, DIGITS, FACE, FACE_SMALL, FRAME, GLYPHS,
                   GUIDE, IMAGE, NINE, SLICE_H, SLICE_V, SOUNDS, STRIP, Music, Picture, Sound, Text)

ROWS = []


def add(row):
    ROWS.append(row)
    return row


def image(name, pack, size, paint, shows):
    return add(Picture(name, pack, IMAGE, size, paint, shows=shows))


def strip(name, pack, size, frames, paint, shows, delay=100):
    return add(Picture(name, pack, STRIP, size, paint, frames=frames, shows=shows, delay=delay))


def button(name, pack, size, label=None, style="green", shows="", content=None, radius=None):
    if content is not None:
        paint = icon_button(content, style=style, radius=radius if radius is not None else 4)
    else:
        paint = button_strip(label, style, radius=radius)
    return add(Picture(name, pack, BUTTON, size, paint, frames=4, shows=shows))


def digits(name, pack, size, shows, extra="", colour=GOLD_LIGHT, stroke=WOOD_DARK):
    return add(Picture(name, pack, DIGITS, size, digit_strip(colour, stroke, extra),
                       frames=10 + len(extra), shows=shows))


def glyphs(name, pack, size, chars, shows, colour=GOLD_LIGHT):
    return add(Picture(name, pack, GLYPHS, size, glyph_strip(chars, colour), frames=len(chars),
                       shows=shows))


def sound(name, effect, shows):
    return add(Sound(name, SOUNDS, effect=effect, shows=shows))


# ---------------------------------------------------------------- painters

def wood_bar(u, w, h, f=0, vertical=False):
    g = (hgrad if vertical else vgrad)(u + "w", WOOD_LIGHT, WOOD_DARK, WOOD)
    return (f'<defs>{g}</defs><rect x="0" y="0" width="{w}" height="{h}" fill="url(#{u}w)"/>'
            + (f'<rect x="0" y="{h - 1}" width="{w}" height="1" fill="{GOLD_DARK}"/>' if not vertical else ""))


def paint_wood(vertical=False):
    return lambda u, w, h, f: wood_bar(u, w, h, f, vertical)


def paint_title_ornament(kind):
    def paint(u, w, h, f):
        body = wood_bar(u, w, h)
        if kind == "middle":
            body += (f'<path d="M10,{h / 2} h{w - 20}" stroke="{GOLD_DARK}" stroke-width="1"/>'
                     + art.star(w / 2, h / 2, h * 0.3, GOLD, stroke=GOLD_DARK)
                     + art.star(w / 2 - 30, h / 2, h * 0.18, GOLD_LIGHT)
                     + art.star(w / 2 + 30, h / 2, h * 0.18, GOLD_LIGHT))
        else:
            # The left end keeps its first TITLE_SPACE pixels plain: the
            # icon and the window's title are drawn there.
            d = 1 if kind == "left" else -1
            x0 = TITLE_SPACE + 6 if kind == "left" else w - 6
            for i in range(4):
                x = x0 + d * (i * 18 + 6)
                body += (f'<path d="M{x - 5},{h / 2} l5,-5 l5,5 l-5,5 z" fill="{GOLD if i % 2 == 0 else GOLD_DARK}"/>')
            end = w if kind == "left" else 10
            body += f'<path d="M{x0 + d * 80},{h / 2} H{end}" stroke="{GOLD_DARK}" stroke-width="1" opacity="0.8"/>'
        return body
    return paint


# The title canvas is 200 wide from the bar's left end.
TITLE_SPACE = 200


def paint_felt_tile(u, w, h, f):
    # A seamless felt tile: a flat green with a faint woven diagonal.
    lines = "".join(f'<path d="M{x},{0} l{h},{h}" stroke="#ffffff" stroke-width="0.6" opacity="0.035"/>'
                    f'<path d="M{x - w},{0} l{h},{h}" stroke="#ffffff" stroke-width="0.6" opacity="0.035"/>'
                    for x in range(0, 2 * w, 4))
    dots = "".join(f'<circle cx="{(i * 23) % w + 0.5}" cy="{(i * 37) % h + 0.5}" r="0.7" fill="#000" opacity="0.08"/>'
                   for i in range(24))
    return f'<rect width="{w}" height="{h}" fill="{FELT}"/>' + lines + dots


def paint_logo(u, w, h, f):
    # The art is one low band near the picture's top (rows 16 to 86 of 300):
    # the logo's centre stands at 3/7 of the table's height, and on the
    # smallest window (a table 571 high) the band falls between the top
    # seat's cards (down to 135) and its ready mark (from 205), above the two
    # piles of undealt cards at the table's middle; on taller tables it
    # stays clear of them all the more.
    top, band = 16, 70
    cy = top + band / 2
    # Two cards each side of the title, clear of its first and last word.
    cards_at = ((26, -10, "spade"), (47, 8, "heart"), (w - 47, -8, "club"), (w - 26, 10, "diamond"))
    return (f'<defs>{vgrad(u + "g", GOLD_LIGHT, GOLD_DARK, GOLD)}</defs>'
            f'<ellipse cx="{w / 2}" cy="{cy}" rx="{w / 2 - 4}" ry="{band / 2 - 2}" fill="{FELT_DARK}" opacity="0.45" '
            f'stroke="{GOLD_DARK}" stroke-width="2"/>'
            + "".join(f'<g transform="rotate({a} {x} {cy})"><rect x="{x - 11}" y="{cy - 15}" width="22" '
                      f'height="30" rx="3" fill="#fffdf5" stroke="{GOLD_DARK}"/>'
                      + cards.suit_symbol(s, x, cy, 13) + "</g>"
                      for x, a, s in cards_at)
            + text(w / 2, cy, "四人同乐", 28, fill=f"url(#{u}g)", stroke=WOOD_DARK, stroke_width=3, spacing=2))


def paint_halo(u, w, h, f):
    return (f'<defs><radialGradient id="{u}h"><stop offset="0" stop-color="{FELT_LIGHT}" stop-opacity="0.6"/>'
            f'<stop offset="1" stop-color="{FELT}" stop-opacity="0"/></radialGradient></defs>'
            f'<circle cx="{w / 2}" cy="{h / 2}" r="{w / 2}" fill="url(#{u}h)"/>')


def paint_corner(corner):
    def paint(u, w, h, f):
        # Drawn for the top-left corner and mirrored for the others.
        sx = -1 if corner in ("RT", "RB") else 1
        sy = -1 if corner in ("LB", "RB") else 1
        body = (f'<path d="M4,4 h{w - 10} M4,4 v{h - 10}" stroke="{GOLD}" stroke-width="3" stroke-linecap="round"/>'
                f'<path d="M12,12 h{w * 0.45} M12,12 v{h * 0.45}" stroke="{GOLD_DARK}" stroke-width="1.5"/>'
                f'<path d="M4,4 q{w * 0.3},{h * 0.05} {w * 0.32},{h * 0.32} q-{w * 0.27},-{h * 0.02} -{w * 0.32},-{h * 0.32} z" '
                f'fill="{GOLD}" opacity="0.85"/>' + art.star(16, 16, 5, GOLD_LIGHT))
        return (f'<g transform="translate({w if sx < 0 else 0},{h if sy < 0 else 0}) scale({sx},{sy})">{body}</g>')
    return paint


def paint_arrow(direction):
    def paint(u, w, h, f):
        col = GOLD_LIGHT if f == 1 else GOLD
        base = wood_bar(u + str(f), w, h, vertical=True)
        m = w * 0.35
        cy = h / 2
        pts = (f"{w / 2 + m},{cy} {w / 2 - m},{cy - m * 1.6} {w / 2 - m},{cy + m * 1.6}" if direction == "right"
               else f"{w / 2 - m},{cy} {w / 2 + m},{cy - m * 1.6} {w / 2 + m},{cy + m * 1.6}")
        return base + f'<polygon points="{pts}" fill="{col}"/>'
    return paint


def paint_bar(top, bottom, rim=GOLD_DARK):
    return art.bar_strip([(top, bottom)], rim=rim)


def paint_checkbox(u, w, h, f):
    m = 2
    body = (f'<defs>{vgrad(u + str(f), "#ffffff", "#e8dcc0")}</defs>'
            f'<rect x="{m}" y="{m}" width="{w - 2 * m}" height="{h - 2 * m}" rx="3" fill="url(#{u}{f})" '
            f'stroke="{WOOD}" stroke-width="1.5"/>')
    if f == 1:
        body += (f'<path d="M{w * 0.25},{h * 0.52} L{w * 0.43},{h * 0.72} L{w * 0.78},{h * 0.28}" fill="none" '
                 f'stroke="{RED}" stroke-width="{w * 0.14:.2f}" stroke-linecap="round" stroke-linejoin="round"/>')
    return body


def paint_nine_grid(border, fill_top, fill_bottom, title_band=True):
    """Frame 0: an opaque framed border around a fully clear centre (the
    dialog finds its nine pieces by scanning alpha along the middle row and
    column); frame 1: the client fill."""
    def paint(u, w, h, f):
        if f == 1:
            return (f'<defs>{vgrad(u + "c", fill_top, fill_bottom)}</defs>'
                    f'<rect width="{w}" height="{h}" fill="url(#{u}c)"/>')
        b = border
        top = b + (14 if title_band else 0)
        return (f'<defs>{vgrad(u + "r", WOOD_LIGHT, WOOD_DARK, WOOD)}'
                f'<mask id="{u}m"><rect width="{w}" height="{h}" fill="#fff"/>'
                f'<rect x="{b}" y="{top}" width="{w - 2 * b}" height="{h - top - b}" fill="#000"/></mask></defs>'
                f'<g mask="url(#{u}m)"><rect x="0" y="0" width="{w}" height="{h}" rx="8" fill="url(#{u}r)"/>'
                f'<rect x="{b - 2.5}" y="{top - 2.5}" width="{w - 2 * b + 5}" height="{h - top - b + 5}" fill="none" '
                f'stroke="{GOLD}" stroke-width="1.5"/>'
                # The title band is light: the boxes write their titles on it
                # in black.
                + (f'<rect x="3" y="3" width="{w - 6}" height="{top - 6}" rx="5" fill="{GOLD}"/>'
                   if title_band else "") + '</g>')
    return paint


def paint_slice_track(vertical):
    def paint(u, w, h, f):
        g = (hgrad if vertical else vgrad)(u + "t", "#0e3320", "#215a3a")
        return (f'<defs>{g}</defs><rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="{min(w, h) / 2 - 0.5}" '
                f'fill="url(#{u}t)" stroke="{FELT_DARK}"/>')
    return paint


def paint_slice_thumb(vertical):
    def paint(u, w, h, f):
        top, bottom = [(GOLD, GOLD_DARK), (GOLD_LIGHT, GOLD), (GOLD_DARK, "#6e4f18")][f]
        g = (hgrad if vertical else vgrad)(f"{u}b{f}", top, bottom)
        return (f'<defs>{g}</defs><rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="{min(w, h) / 2 - 1}" '
                f'fill="url(#{u}b{f})" stroke="{WOOD_DARK}"/>')
    return paint


def paint_grip(vertical):
    def paint(u, w, h, f):
        if vertical:
            return "".join(f'<rect x="1" y="{1 + i * 3}" width="{w - 2}" height="1.2" fill="{WOOD_DARK}" opacity="0.7"/>'
                           for i in range(3))
        return "".join(f'<rect x="{1 + i * 3}" y="1" width="1.2" height="{h - 2}" fill="{WOOD_DARK}" opacity="0.7"/>'
                       for i in range(3))
    return paint


def paint_panel_bar(u, w, h, f):
    top, bottom = [("#8b5a33", "#5e381b"), ("#f6ecd2", "#efe1bd"), ("#5e381b", "#8b5a33")][f]
    return (f'<defs>{vgrad(f"{u}{f}", top, bottom)}</defs><rect width="{w}" height="{h}" fill="url(#{u}{f})"/>'
            f'<rect x="0" y="0" width="1" height="{h}" fill="{GOLD_DARK}"/>'
            f'<rect x="{w - 1}" y="0" width="1" height="{h}" fill="{GOLD_DARK}"/>')


def paint_rows(colours):
    return art.bar_strip(colours, rim="#c8b488")


def paint_icon(symbol):
    def paint(u, w, h, f):
        return symbol(w, h)
    return paint


def eye_icon(w, h):
    return (f'<ellipse cx="{w / 2}" cy="{h / 2}" rx="{w * 0.42}" ry="{h * 0.28}" fill="#fff" stroke="{INK}" stroke-width="1.2"/>'
            f'<circle cx="{w / 2}" cy="{h / 2}" r="{h * 0.2}" fill="{art.BLUE}"/><circle cx="{w / 2}" cy="{h / 2}" '
            f'r="{h * 0.08}" fill="{INK}"/>')


def coin_icon(w, h):
    return (f'<circle cx="{w / 2}" cy="{h / 2}" r="{min(w, h) * 0.42}" fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="1"/>'
            f'<rect x="{w / 2 - w * 0.12}" y="{h / 2 - h * 0.12}" width="{w * 0.24}" height="{h * 0.24}" fill="{GOLD_DARK}"/>')


def safe_icon(w, h):
    return (f'<rect x="{w * 0.12}" y="{h * 0.15}" width="{w * 0.76}" height="{h * 0.7}" rx="2" fill="#5f6f7f" stroke="#2f3a44"/>'
            f'<circle cx="{w * 0.5}" cy="{h * 0.5}" r="{min(w, h) * 0.18}" fill="none" stroke="{GOLD}" stroke-width="1.5"/>')


def paint_badge(levels):
    def paint(u, w, h, f):
        cols = ["#9a7a55", "#b0b7bf", "#e8bd52", "#6fd0e0", "#c87fe8", "#ff7a5a"]
        c = cols[min(len(cols) - 1, f // 2)]
        return (f'<path d="M{w / 2},1 L{w - 2},{h * 0.3} L{w - 4},{h * 0.78} L{w / 2},{h - 1} L4,{h * 0.78} L2,{h * 0.3} z" '
                f'fill="{c}" stroke="{WOOD_DARK}" stroke-width="1"/>'
                + text(w / 2, h * 0.5, str(f + 1), h * 0.5, fill=INK if f // 2 in (1, 2, 3) else CREAM,
                       ))
    return paint


def paint_progress(u, w, h, f):
    if f == 0:
        return (f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="{h / 2 - 0.5}" fill="#1a231e" '
                f'stroke="{GOLD_DARK}"/>')
    return (f'<defs>{vgrad(u + "p", GOLD_LIGHT, GOLD_DARK)}</defs><rect x="0.5" y="0.5" width="{w - 1}" '
            f'height="{h - 1}" rx="{h / 2 - 0.5}" fill="url(#{u}p)" stroke="{GOLD_DARK}"/>')


def paint_chat_bubble(u, w, h, f):
    # Frame 0: tail at the bottom (seats below and left), 3 tail left (seat
    # on the right), 4 tail right (seat on the left); 1 and 2 are spares.
    bw, bh = w - 24, h - 30
    x0, y0 = 12, 6
    tail = {0: f"M{w / 2 - 12},{y0 + bh - 1} l4,22 l14,-22 z",
            3: f"M{x0 + 1},{y0 + bh / 2 - 10} l-12,6 l12,10 z",
            4: f"M{x0 + bw - 1},{y0 + bh / 2 - 10} l12,6 l-12,10 z"}.get(f, f"M{w / 2 + 12},{y0 + bh - 1} l-4,22 l-14,-22 z")
    return (f'<rect x="{x0}" y="{y0}" width="{bw}" height="{bh}" rx="18" fill="#fffdf3" stroke="{WOOD}" stroke-width="2"/>'
            f'<path d="{tail}" fill="#fffdf3" stroke="{WOOD}" stroke-width="2" stroke-linejoin="round"/>'
            f'<path d="{tail}" fill="#fffdf3" transform="translate(0,0)" stroke="none"/>')


def paint_player_plate(u, w, h, f):
    # frame = (marked ? 2 : 0) + (hover ? 1 : 0)
    marked, hover = f >= 2, f % 2 == 1
    top, bottom = ("#7a2a20", "#4a140e") if marked else ("#3a4a42", "#1e2822")
    if hover:
        top, bottom = art.lighten(top, 0.15), art.lighten(bottom, 0.1)
    return (f'<defs>{vgrad(f"{u}{f}", top, bottom)}</defs><rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" '
            f'rx="{h / 2 - 1}" fill="url(#{u}{f})" stroke="{GOLD if marked or hover else GOLD_DARK}" stroke-width="1.5"/>')


def paint_places(u, w, h, f):
    cols = [GOLD, "#c8ccd2", "#c98a4a", "#8a8f96"]
    return (f'<circle cx="{w / 2}" cy="{h / 2}" r="{min(w, h) / 2 - 2}" fill="{cols[f]}" stroke="{WOOD_DARK}" stroke-width="2"/>'
            + text(w / 2, h / 2, str(f + 1), h * 0.55, fill=INK))


def paint_win_lose(u, w, h, f):
    s = "胜" if f == 0 else "负"
    c = RED if f == 0 else "#5a6a7a"
    return (f'<circle cx="{w / 2}" cy="{h / 2}" r="{min(w, h) / 2 - 1}" fill="{c}" stroke="{GOLD}" stroke-width="1.5"/>'
            + text(w / 2, h / 2, s, h * 0.6, fill=CREAM))


def paint_sign_cell(u, w, h, f):
    # The day label stands at (18, 10) of the cell, the points from 25 and
    # their label from 47 at row 47 to 72; the coin sits left of the points.
    stroke = GOLD if f == 1 else GOLD_DARK
    fill_top = "#fff3c8" if f == 1 else PARCHMENT
    return (f'<defs>{vgrad(f"{u}{f}", fill_top, "#e0c88c")}</defs>'
            f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="8" fill="url(#{u}{f})" stroke="{stroke}" '
            f'stroke-width="{3 if f == 1 else 1.5}"/>' + coin_icon_at(13, 62, 8))


def coin_icon_at(cx, cy, r):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="1.2"/>'
            f'<rect x="{cx - r * 0.3}" y="{cy - r * 0.3}" width="{r * 0.6}" height="{r * 0.6}" fill="{GOLD_DARK}"/>')


def paint_two_labels(a, b, ca=WOOD_DARK, cb=RED):
    def paint(u, w, h, f):
        s = a if f == 0 else b
        c = ca if f == 0 else cb
        return text(w / 2, h / 2, s, art.fit_size(s, w, h), fill=c)
    return paint


def paint_day_labels(u, w, h, f):
    s = f"第{'一二三四五'[f]}天"
    return text(w / 2, h / 2, s, art.fit_size(s, w, h), fill=WOOD_DARK)


def paint_shine(u, w, h, f):
    import math
    rays = "".join(f'<path d="M{w / 2},{h / 2} l{-w * 0.05},{-h * 0.5} h{w * 0.1} z" fill="{GOLD_LIGHT}" '
                   f'opacity="0.5" transform="rotate({i * 30 + f * 7.5} {w / 2} {h / 2})"/>' for i in range(12))
    return (f'<defs><radialGradient id="{u}s{f}"><stop offset="0.3" stop-color="#fff6c0" stop-opacity="0.8"/>'
            f'<stop offset="1" stop-color="{GOLD}" stop-opacity="0"/></radialGradient></defs>'
            f'<g opacity="{0.55 + 0.35 * math.sin(math.pi * f / 4):.3f}">{rays}'
            f'<circle cx="{w / 2}" cy="{h / 2}" r="{min(w, h) / 2}" fill="url(#{u}s{f})"/></g>')


def paint_stamp(s):
    def paint(u, w, h, f):
        return (f'<g transform="rotate(-12 {w / 2} {h / 2})"><rect x="6" y="{h * 0.2}" width="{w - 12}" height="{h * 0.6}" rx="6" '
                f'fill="none" stroke="{RED}" stroke-width="3"/>' + text(w / 2, h / 2, s, h * 0.36, fill=RED) + "</g>")
    return paint


def paint_movie(page):
    """Guide page animations: a hand of cards with the move the page
    teaches highlighted in turn."""
    def paint(u, w, h, f):
        parts = [f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="8" fill="{FELT}" stroke="{GOLD_DARK}"/>']
        n = 7
        sel = {0: [f % n], 1: [(f % 3) * 2, (f % 3) * 2 + 1], 2: [0, 1, 2, 3] if f % 2 else []}[page]
        face = cards.face_painter()
        step = (w - 16 - 50) / (n - 1)
        for i in range(n):
            x = 8 + i * step
            y = 18 - (12 if i in sel else 0)
            card = [(0, 13 + 3), (0, 3), (1, 4), (2, 4), (1, 5), (3, 5), (2, 12)][i]
            parts.append(f'<g transform="translate({x},{y})">{face(f"{u}{f}c{i}", 50, 68, card[0] * 13 + card[1])}</g>')
        caption = ["点击选牌，再点出牌", "两张相同成对子", "四张以上相同为炸弹"][page]
        parts.append(text(w / 2, h - 12, caption, 13, fill=CREAM))
        return "".join(parts)
    return paint


def paint_text_block(lines, colour=INK, size=15):
    def paint(u, w, h, f):
        top = h / 2 - (len(lines) - 1) * size * 0.75
        return "".join(text(w / 2, top + i * size * 1.5, s, size, fill=colour) for i, s in enumerate(lines))
    return paint


def paint_notice_avatar_frame(u, w, h, f):
    return (f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="6" fill="none" stroke="{GOLD}" stroke-width="2"/>'
            f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="4" fill="none" stroke="{WOOD}" stroke-width="1"/>')


# The phrase menu's ground under its entries: the program draws a phrase
# entry (a white canvas, dark teal text) at 60 % opacity over it, so the
# ground shows through both; on this tan the phrases read at 4.8:1 (on a
# light parchment at 4.2:1).
VOICE_GROUND = "#b8a070"


def paint_voice_menu(part):
    def paint(u, w, h, f):
        if part == 1:
            return (f'<defs>{vgrad(u + "t", WOOD_LIGHT, WOOD_DARK)}</defs>'
                    f'<path d="M0.5,{h} V12 a11.5,11.5 0 0 1 11.5,-11.5 H{w - 12} a11.5,11.5 0 0 1 11.5,11.5 V{h}" '
                    f'fill="url(#{u}t)" stroke="{WOOD_DARK}"/><rect x="5" y="32" width="{w - 10}" height="{h - 32}" fill="{VOICE_GROUND}"/>'
                    + text(w / 2, 17, "语音聊天", 14, fill=CREAM))
        if part == 2:
            return (f'<rect x="0" y="0" width="{w}" height="{h}" fill="{WOOD}"/>'
                    f'<rect x="5" y="0" width="{w - 10}" height="{h}" fill="{VOICE_GROUND}"/>')
        return (f'<path d="M0.5,0 V{h - 10} a9.5,9.5 0 0 0 9.5,9.5 H{w - 10} a9.5,9.5 0 0 0 9.5,-9.5 V0" fill="{WOOD}" '
                f'stroke="{WOOD_DARK}"/><rect x="5" y="0" width="{w - 10}" height="{h - 6}" fill="{VOICE_GROUND}"/>')
    return paint


def paint_chat_box(part):
    def paint(u, w, h, f):
        if part == 1:
            return (f'<defs>{vgrad(u + "c", WOOD_LIGHT, WOOD)}</defs><path d="M0,{h} V8 a8,8 0 0 1 8,-8 H{w - 8} '
                    f'a8,8 0 0 1 8,8 V{h} z" fill="url(#{u}c)"/><rect x="4" y="6" width="{w - 8}" height="{h - 6}" fill="#fffaf0"/>')
        return (f'<rect width="{w}" height="{h}" fill="{WOOD}"/><rect x="4" y="0" width="{w - 8}" height="{h}" fill="#fffaf0"/>')
    return paint


def paint_input_box(u, w, h, f):
    return (f'<defs>{vgrad(u + "i", "#f4ecd8", "#ffffff")}</defs><rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" '
            f'rx="{h / 2 - 0.5}" fill="url(#{u}i)" stroke="{WOOD}"/>')


def paint_input_bar(u, w, h, f):
    return (f'<defs>{vgrad(u + "b", "#8b5a33", "#5e381b")}</defs><rect width="{w}" height="{h}" fill="url(#{u}b)"/>'
            f'<rect x="0" y="0" width="{w}" height="1" fill="{GOLD_DARK}"/>')


def paint_member_icon(u, w, h, f):
    import math
    s = 0.85 + 0.15 * math.sin(math.pi * f / 2)
    cx, cy = w / 2, h / 2
    return (f'<g transform="translate({cx},{cy}) scale({s:.3f}) translate({-cx},{-cy})">'
            f'<path d="M{cx},{h - 1} L1,{h * 0.38} L{w * 0.25},1 H{w * 0.75} L{w - 1},{h * 0.38} z" fill="#3f8fe8" '
            f'stroke="#1d4f8a" stroke-width="1"/><path d="M1,{h * 0.38} H{w - 1} M{w * 0.25},1 L{cx},{h - 1} L{w * 0.75},1" '
            f'stroke="#bfe0ff" stroke-width="0.8" fill="none"/></g>')


def paint_notice_icon(u, w, h, f):
    return (f'<path d="M2,{h * 0.38} h{w * 0.25} l{w * 0.4},-{h * 0.3} v{h * 0.84} l-{w * 0.4},-{h * 0.3} h-{w * 0.25} z" '
            f'fill="{RED}" stroke="{art.RED_DARK}" stroke-width="1"/>'
            f'<path d="M{w * 0.78},{h * 0.3} q{w * 0.15},{h * 0.2} 0,{h * 0.4}" stroke="{RED}" stroke-width="1.5" fill="none"/>')


# ------------------------------------------------------- frame.kjr

image("Frame_Top", FRAME, (64, 25), paint_wood(), "title-bar background, tiled along x")
image("FramePatternLeft", FRAME, (TITLE_SPACE + 120, 25), paint_title_ornament("left"), "ornament at the left end of the title bar")
image("FramePatternRight", FRAME, (120, 25), paint_title_ornament("right"), "ornament at the right end")
image("FramePatternMiddle", FRAME, (200, 25), paint_title_ornament("middle"), "ornament centred on the title bar")
image("GameIcon", FRAME, (20, 20), lambda u, w, h, f: (
    f'<rect x="0.5" y="0.5" width="19" height="19" rx="4" fill="{FELT}" stroke="{GOLD}"/>'
    + cards.suit_symbol("heart", 12, 11, 11) + cards.suit_symbol("spade", 7, 8, 8)), "window icon of the title bar")
image("Frame_Bottom", FRAME, (64, 3), paint_wood(), "bottom border strip")
image("Frame_Left", FRAME, (3, 64), paint_wood(True), "left border")
image("Frame_Right", FRAME, (3, 64), paint_wood(True), "right border")
for name, sym, shows in (("btnFrameClose", art.sym_close, "close"),
                         ("btnFrameFit", art.sym_restore, "restore while the window is fitted"),
                         ("btnFrameMax", art.sym_maximise, "fit while the window is restored"),
                         ("btnFrameMin", art.sym_minimise, "minimise"),
                         ("btnSet2", art.sym_gear, "settings"),
                         ("btnHelp2", art.sym_help, "help (guide board)"),
                         ("btnShop2", art.sym_shop, "shop")):
    button(name, FRAME, (22, 20), style="red" if name == "btnFrameClose" else "wood", content=sym, shows=shows)

image("TablePatten", FRAME, (64, 64), paint_felt_tile, "felt tile repeated over the whole view")
image("logo", FRAME, (260, 300), paint_logo, "game logo at 3/7 of the table height")
image("TableHalo", FRAME, (400, 400), paint_halo, "halo of the base frame (this game draws the logo)")
for corner in ("LT", "RT", "LB", "RB"):
    image("TableCorner" + corner, FRAME, (64, 64), paint_corner(corner), f"table corner {corner}")
image("左右分隔条_bg", FRAME, (6, 64), paint_wood(True), "splitter strip between table and panel")
strip("箭头右", FRAME, (6, 85), 2, paint_arrow("right"), "fold the panel: normal, hover")
strip("箭头左", FRAME, (6, 85), 2, paint_arrow("left"), "unfold the panel: normal, hover")

strip("animation_WaitArrangeTable", FRAME, (260, 64), 8, art.spinner("正在配桌，请稍候"), "arranging tables", 120)
strip("animation_WaitCaclRank", FRAME, (260, 64), 8, art.spinner("正在计算排名"), "calculating ranks", 120)
strip("animation_WaitFinal", FRAME, (260, 64), 8, art.spinner("等待决赛开始"), "waiting for the final", 120)
strip("animation_NoSignUp", FRAME, (260, 64), 6, art.state_board("您还没有报名", 6), "sign-up board", 160)
for name, words in (("bit_SelfCancel", "您已取消报名"), ("bit_Washout", "您已被淘汰"),
                    ("bit_MatchEnd", "比赛已经结束"), ("bit_MatchLate", "来晚了，报名已截止"),
                    ("bit_MatchStarted", "比赛已经开始"), ("bit_SystemCancel", "比赛被系统取消"),
                    ("bit_WaitSignUpCheck", "正在审核报名"), ("bit_SystemRejected", "报名未通过")):
    strip(name, FRAME, (260, 64), 4, art.state_board(words, 4), "state board: " + words, 200)
strip("animation_MatchBegin", FRAME, (320, 90), 10, art.banner("比赛开始", frames=10), "match begins (once)", 70)
strip("animation_MatchEnd", FRAME, (320, 90), 10, art.banner("比赛结束", frames=10), "match ends (once)", 70)
button("btn_signup", FRAME, (96, 36), "报名", "gold", "sign up")
button("btn_giveup", FRAME, (96, 36), "放弃", "wood", "give up")
glyphs("word_waitmatchstart", FRAME, (30, 34), "比赛倒计时:天时分秒小报名费银两通宝",
       "countdown and fee words, one a frame")
digits("digit_waitmatchstart", FRAME, (20, 34), "countdown and fee digits")
glyphs("word_washturn", FRAME, (30, 34), "定局淘汰第轮", "round label words")
glyphs("word_resttable", FRAME, (30, 34), "还有桌游戏中前名晋级，", "remaining tables words")
# The frame writes the award in yellow, the points in cyan and the rest in
# white on it: a dark board.
image("MatchResultDlg", FRAME, (280, 230), board_image("比赛结果", fill="dark"), "match result board")
digits("digit_MatchRank", FRAME, (26, 40), "rank digits", colour=GOLD_LIGHT)
image("char_第", FRAME, (40, 40), label_image("第"), "glyph 第")
image("char_名", FRAME, (40, 40), label_image("名"), "glyph 名")
button("btn_redcrossEx", FRAME, (26, 26), style="red", content=art.sym_close, radius=13, shows="red-cross close")
button("btn_Award", FRAME, (84, 32), "领奖", "gold", "collect award")
button("btn_ExChange", FRAME, (84, 32), "兑换", "green", "exchange page")

# The frame writes its notices here in white: a dark board.
image("bit_systemboard", FRAME, (260, 200), board_image("系统提示", fill="dark"), "system board background")
image("bit_SureQuit", FRAME, (214, 40), label_image("确定要退出比赛吗？", colour=INK, stroke=None, size=18),
      "\"really quit the match?\"")
button("btn_gameset_ok", FRAME, (80, 30), "确定", "green", "OK")
button("btn_gameset_cancel", FRAME, (80, 30), "取消", "wood", "Cancel")
strip("animation_autoplaying", FRAME, (220, 60), 8, art.spinner("托管中，点击取消"), "auto-play overlay", 120)
image("bit_playerdetail", FRAME, (260, 320), board_image(), "player detail board")
button("btn_buycharacter", FRAME, (96, 32), "购买形象", "gold", "buy this character")
strip("bit_Duan", FRAME, (24, 26), 12, paint_badge(12), "rank badge, one frame a level", 100)

# ------------------------------------------------------- common.kjr

TRACK, BAR = 14, 24  # scroll bar thickness; header (and vertical track) height
for vertical, axis, back, thumb, arrows in (
        (True, "Vert", (TRACK, BAR), (TRACK, 32), (("UpBtn", "up"), ("DownBtn", "down"))),
        (False, "Horz", (BAR, TRACK), (32, TRACK), (("LeftBtn", "left"), ("RightBtn", "right")))):
    kind = SLICE_V if vertical else SLICE_H
    word = "vertical" if vertical else "horizontal"
    add(Picture(f"ScrollBar_{axis}Back", COMMON, kind, back, paint_slice_track(vertical), cap=6,
                shows=f"{word} track"))
    add(Picture(f"ScrollBar_{axis}Btn", COMMON, kind, thumb, paint_slice_thumb(vertical), frames=3, cap=7,
                shows=f"{word} thumb: normal, hover, pressed"))
    image(f"ScrollBar_{axis}Pattern", COMMON, (8, 8), paint_grip(vertical), f"grip on the {word} thumb")
    for suffix, direction in arrows:
        button(f"ScrollBar_{axis}{suffix}", COMMON, (TRACK, TRACK), style="wood",
               content=art.sym_triangle(direction), radius=3, shows=f"{direction} arrow")

strip("bit_SystemBar", COMMON, (282, 20), 3, paint_panel_bar, "panel backdrop: top, middle, bottom")
image("SystemOperateBar", COMMON, (282, 30), paint_bar("#8b5a33", "#5e381b"), "operation bar (never created)")
# Column titles are drawn in black: a light bar.
image("SystemUserListBar", COMMON, (282, BAR), paint_bar("#f6e4b8", "#dcc089"), "user-list column titles")
image("SystemDivide", COMMON, (2, 20), lambda u, w, h, f: f'<rect width="1" height="{h}" fill="{WOOD_DARK}"/>'
      f'<rect x="1" width="1" height="{h}" fill="{GOLD_DARK}"/>', "header column divider")
strip("UserListBlock", COMMON, (282, 32), 3,
      paint_rows([("#fff1c4", "#f6dd98"), ("#f8f1df", "#f1e7cd"), ("#fffdf6", "#faf5e8")]),
      "user-list row: hover, style 2, style 1")
image("滚动角", COMMON, (TRACK, TRACK), lambda u, w, h, f: f'<rect width="{w}" height="{h}" fill="{WOOD}"/>',
      "square between the two scroll bars")
image("bit_LookOn", COMMON, (24, 20), paint_icon(eye_icon), "looker-on mark")
# The bar's title, status line, avatar and digits take its upper 150 pixels;
# the list (168 high) ends 6 above its bottom.


def paint_match_cup(w, h):
    """A faint cup in the middle of the match list bar's list area (below
    the title, status line, avatar and digits): until the ranking comes the
    bar shows its title alone, and the body still reads as the match's
    board; the list's rows cover it as they come."""
    list_top, list_height, cup_height = h - 6 - 168, 168, 114
    cx, top = w / 2, list_top + (list_height - cup_height) / 2
    return (f'<g opacity="0.22" fill="{GOLD}">'
            f'<path d="M{cx - 44},{top} h88 c0,52 -18,74 -36,80 v22 h20 v12 h-56 v-12 h20 v-22 '
            f'c-18,-6 -36,-28 -36,-80 z"/>'
            f'<path d="M{cx - 44},{top + 10} c-26,0 -26,36 6,44" fill="none" stroke="{GOLD}" stroke-width="6"/>'
            f'<path d="M{cx + 44},{top + 10} c26,0 26,36 -6,44" fill="none" stroke="{GOLD}" stroke-width="6"/>'
            f'</g>')


# A dark board: the bar writes its status in light greens and white on it.
image("SystemMatchListBar", COMMON, (282, 330), board_image(fill="dark", radius=6, extra=paint_match_cup),
      "match list bar body")
strip("MatchListBlock", COMMON, (282, 22), 5,
      paint_rows([("#fff1c4", "#f6dd98"), ("#ffe0d0", "#f5c6b0"), ("#f8f1df", "#f1e7cd"),
                  ("#e8f3e2", "#d9ead0"), ("#fffdf6", "#faf5e8")]),
      "match list row: highlighted, own, kinds 2 to 4")
digits("digitUserRank", COMMON, (12, 18), "own rank")
digits("digitUserRest", COMMON, (12, 18), "players remaining")
image("bitDivision", COMMON, (10, 18), label_image("/"), "divider between rank and remaining")
button("btnAdvertTab", COMMON, (72, 26), "公告", "wood", "advert tab (checked = frame 2)", radius=5)
button("btnScoreTab", COMMON, (72, 26), "战绩", "wood", "score history tab", radius=5)
button("btnDepositTab", COMMON, (72, 26), "银两", "wood", "silver tab", radius=5)
image("bitHistoryTitle", COMMON, (282, 22), paint_bar("#f6e4b8", "#dcc089"), "score table title strip")
image("jf_line", COMMON, (2, 22), lambda u, w, h, f: f'<rect width="1" height="{h}" fill="{WOOD_DARK}"/>'
      f'<rect x="1" width="1" height="{h}" fill="{GOLD_DARK}"/>', "title strip column separator")
image("快速设银图标", COMMON, (16, 16), paint_icon(coin_icon), "menu icon: quick silver")
image("保险箱图标", COMMON, (16, 16), paint_icon(safe_icon), "menu icon: safe box")

# Card table view (framework view).
image("bit_BkgPattern", COMMON, (300, 300), paint_halo, "table pattern centred far back")
digits("digiti_Clock", COMMON, (16, 24), "turn clock digits", colour="#ffe14a")
digits("digit_Pen", COMMON, (16, 24), "result values, + and -", extra="+-", colour=GOLD_LIGHT)
digits("digit_Pen2", COMMON, (14, 20), "next base value", colour=CREAM)
strip("过牌提示", COMMON, (220, 36), 8, art.banner("没有牌大过上家", frames=8), "cannot beat: pass hint (once)", 90)
button("btn_StartGame", COMMON, (100, 40), "开始", "gold", "start / ready")
button("btnThrow", COMMON, (84, 36), "出牌", "gold", "throw")
button("btnPass", COMMON, (84, 36), "不出", "wood", "pass")
button("btnRemaind", COMMON, (84, 36), "提示", "green", "hint")
# The sort and group-select buttons stand 28 to 30 pixels apart in a row
# at the table's lower right corner: one sign each, the tooltip says more.
button("btn_SortBomb", COMMON, (26, 28), "炸", "blue", "bomb group-select")
button("btn_SortBig", COMMON, (26, 28), "大", "blue", "sort high first")
button("btn_SortSmall", COMMON, (26, 28), "小", "blue", "sort low first")
button("btn_SortType", COMMON, (26, 28), "张", "blue", "sort by count")
button("btn_AskCardView", COMMON, (84, 30), "请求看牌", "green", "looker-on asks to see the cards")
button("btn_Sort1", COMMON, (26, 28), "单", "blue", "singles group-select")
button("btn_Sort2", COMMON, (26, 28), "对", "blue", "pairs group-select")
button("btn_Sort3", COMMON, (26, 28), "三", "blue", "triples group-select")
button("btn_AutoPlay", COMMON, (72, 28), "托管", "wood", "auto-play on")
button("btn_CancelAutoPlay", COMMON, (72, 28), "取消托管", "red", "auto-play off")
button("btn_CheckResult", COMMON, (72, 28), "上局结果", "wood", "show the last result")
strip("waitsolo", COMMON, (240, 60), 8, art.spinner("等待其他玩家"), "waiting for players", 120)
image("游戏信息框", COMMON, (143, 66), board_image(fill="dark", radius=8), "game info box")
image("str_基础分", COMMON, (70, 22), label_image("基础分", size=16), "label 基础分")
image("str_分", COMMON, (22, 22), label_image("分", size=16), "glyph 分")
image("str_翻牌", COMMON, (50, 22), label_image("翻牌", size=16), "label 翻牌")
strip("牌角", COMMON, (18, 34), 54, cards.corner_painter(), "card corner, frame = card id mod 54")
image("比赛信息框", COMMON, (200, 100), board_image(fill="dark", radius=8), "match info box")

# Card table view (this game's view).
button("托管", COMMON, (26, 26), "托", "wood", "auto-play (off; corner)")
button("取消托管", COMMON, (26, 26), "托", "red", "auto-play (on; corner)")
button("理牌", COMMON, (72, 28), "理牌", "blue", "move the selected cards left")
button("恢复", COMMON, (72, 28), "恢复", "blue", "undo the arrangement")
button("语音", COMMON, (72, 28), "语音", "green", "open the phrase menu")
button("X", COMMON, (20, 20), style="red", content=art.sym_close, radius=10, shows="close the phrase menu")
image("slogan", COMMON, (240, 30), label_image("好牌好运，四人同乐"), "slogan under the start button")
strip("中炸", COMMON, (300, 100), 10, art.banner("炸弹", frames=10), "bomb banner (once)", 70)
strip("大炸", COMMON, (340, 110), 12, art.banner("超级炸弹", ribbon="#a01818", frames=12), "big bomb banner (once)", 70)
strip("鸟王", COMMON, (300, 100), 10, art.banner("鸟王", ribbon="#2f5f9f", frames=10), "bird-king banner (once)", 70)
strip("奖励", COMMON, (300, 100), 10, art.banner("中奖啦", ribbon="#b8801a", frames=10), "prize banner (once)", 70)
strip("鸟王提示", COMMON, (200, 34), 8, art.banner("小心鸟王", ribbon="#2f5f9f", frames=8), "joker warning (once)", 90)
digits("分数", COMMON, (18, 26), "table pool points")
image("分", COMMON, (24, 26), label_image("分"), "glyph 分 after the pool points")
digits("digit_Pen_Tong", COMMON, (16, 24), "筒 points, prize counts, + and -", extra="+-", colour="#7fd3ff")
image("TongUnite", COMMON, (24, 24), label_image("筒", colour="#7fd3ff"), "glyph 筒")
digits("digit_basescore", COMMON, (12, 18), "base score in the info box", colour=CREAM)
digits("digitScore", COMMON, (22, 34), "flying score gain", colour="#ffe14a")
image("digitPlus", COMMON, (22, 34), label_image("+", colour="#ffe14a"), "glyph + of the score gain")
# The rows' names are written in light colours: a dark board.
# 320 high: the share button stands centred 32 above the bottom, clear of
# the win mark drawn at (456, 238) down to 262.
image("结算框", COMMON, (520, 320), board_image("本局结算", fill="dark"), "hand result box")
image("结算框_鸟王", COMMON, (520, 320), board_image("鸟王结算", fill="dark"), "bird-king result box")
button("结果框关闭按钮", COMMON, (26, 26), style="red", content=art.sym_close, radius=13, shows="result box close")
button("结果框确定", COMMON, (90, 34), "确定", "gold", "result box OK")
button("分享按钮", COMMON, (90, 34), "分享", "green", "share the result")
image("签", COMMON, (20, 20), lambda u, w, h, f: f'<circle cx="10" cy="10" r="9" fill="{RED}"/>'
      + text(10, 10, "签", 13, fill=CREAM), "signed-in mark")
image("鸟", COMMON, (20, 20), lambda u, w, h, f: f'<circle cx="10" cy="10" r="9" fill="#2f5f9f"/>'
      + text(10, 10, "鸟", 13, fill=CREAM), "bird-king mark")
strip("图标_胜败", COMMON, (24, 24), 2, paint_win_lose, "win, lose")
# The result box is dark: its labels are light.
image("下局基础银", COMMON, (90, 22), label_image("下局基础银", colour=CREAM, stroke=None), "label next base silver")
image("下局基础分", COMMON, (90, 22), label_image("下局基础分", colour=CREAM, stroke=None), "label next base score")
image("Zankor", COMMON, (90, 26), label_image("双扣", colour="#ff8a78", stroke=None), "special outcome 2")
image("Zanakor", COMMON, (90, 26), label_image("单扣", colour="#ff8a78", stroke=None), "special outcome 3")

# The plate: the 32 x 32 avatar stands at (80, height - 33) and the name,
# at most 112 wide, is centred; the points left of the avatar.
strip("PlayerBoardSmall", COMMON, (344, 36), 4, paint_player_plate, "seat name plate")
digits("digit_restcard", COMMON, (14, 20), "cards left in the hand", colour=CREAM)
image("word_zhang", COMMON, (20, 20), label_image("张", colour=CREAM), "glyph 张")
digits("ScoreDigit", COMMON, (9, 18), "points won this hand")
image("ScoreUnite", COMMON, (13, 18), label_image("分"), "glyph 分 after ScoreDigit")
digits("ScoreDigitMatch", COMMON, (9, 18), "points won (match)", colour="#ffb060")
image("ScoreUniteMatch", COMMON, (13, 18), label_image("分", colour="#ffb060"), "glyph 分 after ScoreDigitMatch")
image("animation_AutoPlay", COMMON, (32, 32), lambda u, w, h, f: (
    f'<circle cx="16" cy="16" r="14" fill="{art.BLUE}" stroke="{CREAM}" stroke-width="2"/>'
    + text(16, 16, "托", 16, fill=CREAM)), "auto-play status icon")
image("animation_Offline", COMMON, (32, 32), lambda u, w, h, f: (
    f'<circle cx="16" cy="16" r="14" fill="#6a6f74" stroke="{CREAM}" stroke-width="2"/>'
    + text(16, 16, "断", 16, fill=CREAM)), "offline status icon")
image("animation_Ready", COMMON, (80, 40), label_image("准备", colour="#7fff9f", stroke=FELT_DARK), "ready state")
image("不出", COMMON, (80, 40), label_image("不出", colour=CREAM, stroke=WOOD_DARK), "pass state")
strip("名次", COMMON, (36, 36), 4, paint_places, "finish place 1 to 4")
image("pic_鸟王", COMMON, (60, 36), label_image("鸟王", colour="#9fd0ff", stroke="#1d3f6a"), "bird-king finish mark")
image("bit_tong", COMMON, (40, 40), lambda u, w, h, f: (
    f'<rect x="5" y="3" width="30" height="34" rx="9" fill="#3f8fe8" stroke="#1d4f8a" stroke-width="2"/>'
    + text(20, 20, "筒", 22, fill=CREAM)), "筒 counter icon")
image("bit_jiang", COMMON, (40, 40), lambda u, w, h, f: (
    art.star(20, 20, 18, GOLD, stroke=GOLD_DARK) + text(20, 21, "奖", 13, fill=INK)), "prize counter icon")
strip("烟花", COMMON, (150, 44), 10, art.sparkle_burst(frames=10), "fireworks on a big bomb (once)", 80)
strip("Player_MatchScore", COMMON, (120, 24), 2, paint_player_plate, "match score plate (turn mark)")
image("语音框_1", COMMON, (200, 53), paint_voice_menu(1), "phrase menu top")
image("语音框_2", COMMON, (200, 20), paint_voice_menu(2), "phrase menu middle (stretched)")
image("语音框_3", COMMON, (200, 19), paint_voice_menu(3), "phrase menu bottom")
strip("chat", COMMON, (187, 140), 5, paint_chat_bubble, "speech bubble by view position")

for size in ((50, 68), (71, 96), (82, 110), (98, 132)):
    tag = f"{size[0]}x{size[1]}"
    strip("牌正面" + tag, COMMON, size, 54, cards.face_painter(), f"card faces {tag}, frame = card id mod 54")
    image("牌背面" + tag, COMMON, size, cards.back_painter(), f"card back {tag}")
digits("digit_green", COMMON, (12, 18), "count badge on a card", colour="#7fff7f", stroke=FELT_DARK)

# Dialog skins, notice and request boxes, safe box.
add(Picture("系统信息框模板", COMMON, NINE, (120, 100), paint_nine_grid(8, "#fbf2d8", PARCHMENT), frames=2,
            shows="info box skin: border, client fill"))
add(Picture("系统通知框模板", COMMON, NINE, (120, 100), paint_nine_grid(8, "#eaf4e4", "#d4e8c8"), frames=2,
            shows="request box skin: border, client fill"))
button("系统信息框_关闭", COMMON, (20, 20), style="red", content=art.sym_close, radius=10, shows="corner close")
button("系统信息框_确定", COMMON, (80, 30), "确定", "green", "info box OK")
button("系统信息框_取消", COMMON, (80, 30), "取消", "wood", "info box Cancel")
button("同意", COMMON, (80, 30), "同意", "green", "agree")
button("拒绝", COMMON, (80, 30), "拒绝", "red", "refuse")
image("系统通知框_头像背景", COMMON, (56, 56), paint_notice_avatar_frame, "frame behind the asker's portrait")
button("系统通知框_按钮", COMMON, (34, 30), style="plain", radius=5, shows="plain captioned button")
button("保险箱按钮", COMMON, (120, 30), style="gold", radius=6, shows="captioned safe-box button")
image("保险箱广告", COMMON, (366, 60), lambda u, w, h, f: (
    f'<defs>{vgrad(u + "a", FELT_LIGHT, FELT_DARK)}</defs><rect width="{w}" height="{h}" rx="6" fill="url(#{u}a)"/>'
    + text(w / 2, h / 2, "保险箱：银两存取安全方便", 20, fill=GOLD_LIGHT, stroke=FELT_DARK, stroke_width=2)),
    "safe box banner")
# Drawn 20 below the banner, where the 12-pixel label "您在保险箱存有现银："
# stands from 15 below it and the balance from 33: the line is at its
# rows 9 and 10, between the two, and the rows above it are empty.
image("保险箱框线", COMMON, (356, 12), lambda u, w, h, f: f'<rect y="9" width="{w}" height="2" fill="{GOLD_DARK}"/>',
      "safe box frame line")

# Replay panel.
# Wide enough for the four buttons, the 200-pixel progress bar and the open
# button in the panel's row.
image("Rep_bitBoard", COMMON, (460, 70), board_image(fill="dark", radius=10), "replay panel backdrop")
for name, sym, shows in (("Rep_btnPlay", art.sym_triangle("right"), "play"),
                         ("Rep_btnStop", lambda w, h: f'<rect x="{w * 0.3}" y="{h * 0.28}" width="{w * 0.14}" height="{h * 0.44}" stroke="none"/>'
                          f'<rect x="{w * 0.56}" y="{h * 0.28}" width="{w * 0.14}" height="{h * 0.44}" stroke="none"/>', "pause"),
                         ("Rep_btnReset", lambda w, h: f'<rect x="{w * 0.3}" y="{h * 0.3}" width="{w * 0.4}" height="{h * 0.4}" stroke="none"/>',
                          "stop / rewind"),
                         ("Rep_btnPreStep", art.sym_triangle("left"), "previous step"),
                         ("Rep_btnNextStep", art.sym_triangle("right"), "next step"),
                         ("Rep_btnOpenFile", art.sym_folder, "open a replay file")):
    button(name, COMMON, (32, 32), style="green", content=sym, radius=16, shows=shows)
strip("Rep_Rrogressbar", COMMON, (200, 10), 2, paint_progress, "progress bar: background, fill")

# Settings board.
image("bit_gamesetboard", COMMON, (240, 220), board_image("游戏设置"), "settings board")
add(Picture("复选框", COMMON, CHECK, (18, 18), paint_checkbox, frames=2, shows="setting check box"))

# ------------------------------------------------------- checkin.kjr

button("Sign_签到按钮", CHECKIN, (64, 64), "签到", "gold", "sign-in button", radius=32)
strip("Sign_Shine", CHECKIN, (96, 96), 8, paint_shine, "shine around the sign-in button", 100)
# The signature "Quenmoor" (steel blue, bold 15) is written at (452, 292):
# it stands on a near-black plate, the only ground it reads on.
# The head number (digits 24 high) is drawn from about (237, 102): a plate
# with its label stands there, its bottom (125) above the day cells' top
# (126), which would cover it.
image("Sign_卷轴", CHECKIN, (600, 330), board_image("每日签到", extra=lambda w, h: (
    f'<rect x="444" y="288" width="84" height="24" rx="5" fill="#0c0f0c" stroke="{GOLD_DARK}"/>'
    f'<rect x="226" y="96" width="66" height="29" rx="6" fill="#fff8e0" stroke="{GOLD_DARK}"/>'
    + text(184, 113, "签到天数", 15, fill=WOOD_DARK, weight="bold"))),
    "sign-in board")
button("Sign_领取", CHECKIN, (76, 28), "领取", "gold", "claim one day")
button("Sign_关闭", CHECKIN, (26, 26), style="red", content=art.sym_close, radius=13, shows="close the board")
# A day's cell starts 47 left of the day's x and the next day is 105 on;
# the points' label starts at the day's x, so it may be 53 wide.
strip("Sign_底框", CHECKIN, (100, 120), 2, paint_sign_cell, "day cell: normal, claimable")
strip("Sign_积分", CHECKIN, (52, 22), 2, paint_two_labels("积分", "可领积分"), "points label: normal, claimable")
strip("Sign_天", CHECKIN, (70, 22), 5, paint_day_labels, "day labels 1 to 5")
digits("Sign_数字_2", CHECKIN, (14, 20), "reward digits", colour=WOOD_DARK, stroke=PARCHMENT)
digits("Sign_数字_3", CHECKIN, (16, 24), "claimable reward digits", colour=RED, stroke=CREAM)
image("已领取", CHECKIN, (80, 40), paint_stamp("已领取"), "claimed stamp")

# ------------------------------------------------------- hw_sound.kjr

sound("SndTouchButton", "tick", "pointer enters a button")
sound("SndHitButton", "click", "button pressed")
sound("SndHi", "hi", "a request box appears")
sound("SndAhoo", "call", "this player is called")
sound("SndSelectBlock", "blip", "a list row is selected")
sound("SndFa", "whistle", "the player calls another player")
sound("Snd_msg", "chime", "a notice box opens")
sound("snd_msg", "chime2", "the safe-box dialog opens")
sound("snd_dang", "dang", "the system board appears")
sound("snd_ArrageTable", "shuffle", "the table is arranged")
sound("Snd_GameStart", "start", "the match begins")
sound("Snd_GameWin", "win", "the match ends")
sound("Snd_DealCard", "deal", "a deal round")
sound("Snd_Start", "go", "play begins")
sound("Snd_HitCard", "snap", "a card raised or lowered")
sound("snd_sort", "shuffle2", "the hand is re-sorted")
sound("Snd_Throw", "throw", "a non-bomb play")
sound("Snd_Pass", "pass", "a pass")
sound("Snd_Bomb4", "bomb", "bomb")
sound("Snd_Bomb5", "bomb5", "5-card bomb")
sound("Snd_Bomb6", "bomb_big", "big bomb")
sound("Snd_Bomb78", "bomb_huge", "bomb of 7 or more")
sound("Snd_4King", "kings", "four kings")
sound("Snd_WinScore", "sweep", "pool points fly to the winner")
sound("Snd_clap", "clap", "own side won the hand")
sound("Snd_lose", "lose", "own side lost")
sound("Snd_WashOut", "warble", "a bird king")
sound("surprise", "sparkle", "a big bomb wins a prize")
sound("snd_score", "coins", "sign-in reward received")
add(Music("default", SOUNDS, "table", "background music"))
for words in texts.VOICE_TEXTS:
    add(Sound("man_hw_" + words, SOUNDS, speech=words, female=False, shows="voice: " + words))
    add(Sound("woman_hw_" + words, SOUNDS, speech=words, female=True, shows="voice: " + words))

# ------------------------------------------------------- 聊天框资源包.kjr

image("SystemChatBox1", CHAT, (282, 12), paint_chat_box(1), "chat box top")
image("SystemChatBox2", CHAT, (282, 8), paint_chat_box(2), "chat box fill, repeated down")
image("SystemInputBar", CHAT, (282, 60), paint_input_bar, "input bar background")
image("InputBoxBkg", CHAT, (120, 24), paint_input_box, "input box background")
button("btnQuickChat", CHAT, (24, 24), style="wood", content=art.sym_triangle("up"), radius=5,
       shows="quick-chat menu button")
button("btnSendChat", CHAT, (52, 24), "发送", "green", "send chat")
button("btnFace", CHAT, (40, 24), "表情", "wood", "panel button: faces")
button("zq清屏按钮", CHAT, (40, 24), "清屏", "wood", "panel button: clear chat")
button("zq截屏按钮", CHAT, (40, 24), "截图", "wood", "panel button: screenshot")
button("zq投诉按钮", CHAT, (40, 24), "投诉", "wood", "panel button: complain")
button("zq保险箱按钮", CHAT, (44, 24), "保险箱", "gold", "panel button: safe box")
image("zq系统通知", CHAT, (20, 18), paint_notice_icon, "system-notice icon")
strip("zq蓝钻", CHAT, (18, 16), 4, paint_member_icon, "member icon", 150)
add(Text("表情索引", CHAT, texts.face_index_text(), "face index of the face picker"))

# ------------------------------------------------------- kjface_lolo.kjr, kjfaces_lolo.kjr

for name in texts.FACE_NAMES:
    strip("kjf" + name, FACE, (48, 48), faces.FRAMES, faces.face_painter(name), "animated face " + name,
          faces.DELAY)
button("kjf向前翻页", FACE, (60, 24), "上一页", "wood", "face picker previous page")
button("kjf向后翻页", FACE, (60, 24), "下一页", "wood", "face picker next page")
for name in texts.FACE_NAMES:
    image("kjfs" + name, FACE_SMALL, (32, 32), faces.face_painter(name), "small face " + name)

# ------------------------------------------------------- guide.kjr

image("bit_gameGuideboard", GUIDE, (480, 250), board_image("新手指南"), "guide board")
# The page area is 330 wide; the animation stands centred 70 left of its
# middle and the text 80 right of it, so together they are at most 300
# wide and each stays inside the area.
for i in range(3):
    strip(f"bit_movie_{i}", GUIDE, (150, 110), 6, paint_movie(i), f"guide page {i + 1} animation", 400)
GUIDE_WORDS = [["选中要出的牌，", "点击“出牌”", "按钮出牌。"], ["相同点数可出", "对子、三张，", "连续对子叫连对。"],
               ["四张或更多相同", "的牌是炸弹，", "能管住其他牌型。"],
               ["与对家同心协力，", "先出完牌的", "一方获胜。"], ["祝您游戏愉快！", "随时点击帮助", "再看指南。"]]
for i, lines in enumerate(GUIDE_WORDS):
    image(f"bit_word_{i}", GUIDE, (146, 90), paint_text_block(lines, size=14), f"guide page {i + 1} text")
button("btn_next", GUIDE, (84, 32), "下一页", "green", "next page")
button("btn_know", GUIDE, (84, 32), "知道了", "gold", "got it")
add(Picture("btn_check", GUIDE, CHECK, (18, 18), paint_checkbox, frames=2, shows="do not show again"))
image("bit_check", GUIDE, (100, 20), label_image("下次不再显示", colour=INK, stroke=None, size=14), "check box label")
button("btn_close", GUIDE, (26, 26), style="red", content=art.sym_close, radius=13, shows="close the guide")


def by_name():
    return {r.name: r for r in ROWS}
