"""The 77 chat faces: a round face whose eyes, mouth and extras say the
face's name, or a small object for the object faces (rose, bomb, sun...).
Every face is a short loop of frames (a bounce, a blink, a falling tear)."""

import math

from art import GOLD, GOLD_DARK, INK, RED, RED_DARK, star, text

FRAMES = 4
DELAY = 160

YELLOW_TOP = "#fff27a"
YELLOW = "#ffd23c"
YELLOW_EDGE = "#c98a12"

# name: (eyes, mouth, extras, motion). Object faces use "object:<kind>".
FACES = {
    "嗯哈": ("dot", "smile", ["blush"], "nod"),
    "白眼": ("rolled", "flat", [], "still"),
    "坏笑": ("half", "smirk", [], "nod"),
    "抽烟": ("half", "flat", ["cigarette"], "still"),
    "呲牙": ("happy", "teeth", [], "bounce"),
    "大哭": ("closed_sad", "wail", ["tears"], "shake"),
    "调皮": ("wink", "tongue", [], "bounce"),
    "发怒": ("angry", "frown", ["vein", "red"], "shake"),
    "飞吻": ("wink", "kiss", ["heart_fly"], "still"),
    "流汗": ("dot", "flat", ["sweat"], "still"),
    "惊吓": ("wide", "o", ["lines"], "shake"),
    "囧囧": ("jiong", "jiong", [], "still"),
    "耍酷": ("shades", "smirk", [], "nod"),
    "犯困": ("sleepy", "flat", ["zzz"], "still"),
    "鼻血": ("wide", "smile", ["nosebleed"], "still"),
    "拍砖": ("angry", "teeth", ["brick"], "swing"),
    "爱钱": ("money", "teeth", [], "bounce"),
    "好色": ("hearts", "drool", [], "bounce"),
    "好衰": ("closed_sad", "frown", ["cloud"], "still"),
    "呕吐": ("x", "vomit", ["green"], "shake"),
    "微笑": ("dot", "smile", [], "nod"),
    "委屈": ("teary", "wobble", [], "still"),
    "疑问": ("dot", "flat", ["question"], "nod"),
    "头晕": ("spiral", "wobble", ["stars_orbit"], "spin"),
    "再见": ("happy", "smile", ["wave_hand"], "swing"),
    "安静": ("dot", "zip", [], "still"),
    "鄙视": ("half", "frown", ["finger_down"], "still"),
    "害羞": ("happy", "small", ["blush_big"], "nod"),
    "魂魄": ("x", "o", ["ghost"], "still"),
    "加油": ("determined", "teeth", ["fist", "headband"], "bounce"),
    "抠鼻": ("half", "flat", ["finger_nose"], "still"),
    "佩服": ("happy", "smile", ["thumb_up"], "bounce"),
    "睡觉": ("sleepy", "small", ["zzz", "bubble"], "still"),
    "捂耳": ("closed", "frown", ["hands_ears"], "shake"),
    "邪恶": ("evil", "evil", ["horns"], "nod"),
    "不行": ("dot", "frown", ["cross_hands"], "shake"),
    "好的": ("happy", "smile", ["ok_hand"], "nod"),
    "爱心": ("object:heart", None, [], "pulse"),
    "安慰": ("teary", "small", ["pat_hand"], "still"),
    "抱歉": ("closed_sad", "small", ["bow_sweat"], "nod"),
    "闭嘴": ("dot", "tape", [], "still"),
    "便便": ("object:poop", None, [], "bounce"),
    "财神": ("happy", "smile", ["gold_hat", "coin"], "bounce"),
    "打牌": ("dot", "smile", ["cards"], "nod"),
    "大兵": ("determined", "flat", ["helmet"], "still"),
    "呆住": ("blank", "flat", ["dots"], "still"),
    "电话": ("object:phone", None, [], "shake"),
    "凋谢": ("object:wilted", None, [], "still"),
    "恭喜": ("happy", "teeth", ["confetti"], "bounce"),
    "鼓掌": ("happy", "teeth", ["clap_hands"], "clap"),
    "胡牌": ("object:fan", None, [], "pulse"),
    "饥饿": ("teary", "drool", ["bowl"], "still"),
    "惊愕": ("wide", "o", ["exclaim"], "shake"),
    "礼物": ("object:gift", None, [], "bounce"),
    "没钱": ("closed_sad", "frown", ["empty_purse"], "still"),
    "玫瑰": ("object:rose", None, [], "pulse"),
    "敲打": ("angry", "teeth", ["hammer"], "swing"),
    "庆祝": ("happy", "teeth", ["party_hat", "confetti"], "bounce"),
    "弱小": ("teary", "small", ["shrink"], "still"),
    "生病": ("x", "flat", ["thermometer", "pale"], "still"),
    "生气": ("angry", "frown", ["steam", "red"], "shake"),
    "胜利": ("happy", "teeth", ["v_hand"], "bounce"),
    "时间": ("object:clock", None, [], "tick"),
    "太阳": ("object:sun", None, [], "spin"),
    "偷笑": ("happy", "hand_mouth", [], "nod"),
    "投降": ("closed_sad", "o", ["white_flag"], "swing"),
    "握手": ("object:handshake", None, [], "shake"),
    "无聊": ("half", "flat", ["chin_hand"], "still"),
    "无奈": ("half", "wobble", ["shrug"], "still"),
    "羡慕": ("sparkle", "drool", [], "nod"),
    "心碎": ("object:broken_heart", None, [], "shake"),
    "摇头": ("closed", "flat", [], "shake_head"),
    "有钱": ("money", "smile", ["coins_rain"], "bounce"),
    "月亮": ("object:moon", None, [], "still"),
    "炸弹": ("object:bomb", None, [], "pulse"),
    "咒骂": ("angry", "grawlix", ["red"], "shake"),
    "猪头": ("object:pig", None, [], "nod"),
}


def _eyes(kind, cx, cy, r, f):
    ex, ey, s = r * 0.36, cy - r * 0.18, r * 0.1
    blink = f == 2 and kind in ("dot", "wide", "teary", "determined")
    out = []
    for side in (-1, 1):
        x = cx + side * ex
        if blink or kind == "closed":
            out.append(f'<path d="M{x - s * 1.6:.2f},{ey:.2f} h{s * 3.2:.2f}" stroke="{INK}" '
                       f'stroke-width="{s * 0.8:.2f}" stroke-linecap="round"/>')
        elif kind == "dot":
            out.append(f'<ellipse cx="{x:.2f}" cy="{ey:.2f}" rx="{s:.2f}" ry="{s * 1.4:.2f}" fill="{INK}"/>')
        elif kind == "wide":
            out.append(f'<circle cx="{x:.2f}" cy="{ey:.2f}" r="{s * 2.2:.2f}" fill="#fff" stroke="{INK}" '
                       f'stroke-width="{s * 0.4:.2f}"/><circle cx="{x:.2f}" cy="{ey:.2f}" r="{s * 0.8:.2f}" fill="{INK}"/>')
        elif kind == "happy":
            out.append(f'<path d="M{x - s * 1.8:.2f},{ey + s * 0.6:.2f} q{s * 1.8:.2f},-{s * 3:.2f} {s * 3.6:.2f},0" '
                       f'fill="none" stroke="{INK}" stroke-width="{s * 0.8:.2f}" stroke-linecap="round"/>')
        elif kind in ("closed_sad",):
            out.append(f'<path d="M{x - s * 1.8:.2f},{ey - s * 0.4:.2f} q{s * 1.8:.2f},{s * 2.4:.2f} {s * 3.6:.2f},0" '
                       f'fill="none" stroke="{INK}" stroke-width="{s * 0.8:.2f}" stroke-linecap="round"/>')
        elif kind == "half":
            out.append(f'<path d="M{x - s * 1.8:.2f},{ey:.2f} h{s * 3.6:.2f}" stroke="{INK}" stroke-width="{s * 0.7:.2f}"/>'
                       f'<path d="M{x - s * 1.4:.2f},{ey:.2f} a{s * 1.4:.2f},{s * 1.2:.2f} 0 0 0 {s * 2.8:.2f},0 z" fill="{INK}"/>')
        elif kind == "rolled":
            out.append(f'<circle cx="{x:.2f}" cy="{ey:.2f}" r="{s * 2:.2f}" fill="#fff" stroke="{INK}" stroke-width="{s * 0.4:.2f}"/>'
                       f'<circle cx="{x:.2f}" cy="{ey - s * 1.2:.2f}" r="{s * 0.7:.2f}" fill="{INK}"/>')
        elif kind == "angry":
            out.append(f'<path d="M{x - side * s * 2.2:.2f},{ey - s * 2.6:.2f} l{side * s * 3.6:.2f},{s * 1.4:.2f}" '
                       f'stroke="{INK}" stroke-width="{s * 0.8:.2f}" stroke-linecap="round"/>'
                       f'<circle cx="{x:.2f}" cy="{ey:.2f}" r="{s * 0.9:.2f}" fill="{INK}"/>')
        elif kind == "wink":
            if side < 0:
                out.append(f'<ellipse cx="{x:.2f}" cy="{ey:.2f}" rx="{s:.2f}" ry="{s * 1.4:.2f}" fill="{INK}"/>')
            else:
                out.append(f'<path d="M{x - s * 1.8:.2f},{ey:.2f} l{s * 3:.2f},-{s * 1.2:.2f} m0,{s * 2.4:.2f} l-{s * 3:.2f},-{s * 1.2:.2f}" '
                           f'fill="none" stroke="{INK}" stroke-width="{s * 0.7:.2f}" stroke-linecap="round"/>')
        elif kind == "x":
            out.append(f'<path d="M{x - s * 1.4:.2f},{ey - s * 1.4:.2f} l{s * 2.8:.2f},{s * 2.8:.2f} m0,-{s * 2.8:.2f} '
                       f'l-{s * 2.8:.2f},{s * 2.8:.2f}" stroke="{INK}" stroke-width="{s * 0.7:.2f}" stroke-linecap="round"/>')
        elif kind == "hearts":
            sc = s * (0.16 if f % 2 else 0.13)
            out.append(f'<path d="M0,-4 C-2.5,-9.5 -10,-8.5 -10,-2 C-10,3.5 -4,6.5 0,10 C4,6.5 10,3.5 10,-2 '
                       f'C10,-8.5 2.5,-9.5 0,-4 Z" fill="{RED}" transform="translate({x:.2f},{ey:.2f}) scale({sc:.3f})"/>')
        elif kind == "money":
            out.append(text(x, ey, "$", s * 4, fill="#2f8f3a"))
        elif kind == "sleepy":
            out.append(f'<path d="M{x - s * 1.8:.2f},{ey:.2f} q{s * 1.8:.2f},{s * 1.6:.2f} {s * 3.6:.2f},0" '
                       f'fill="none" stroke="{INK}" stroke-width="{s * 0.7:.2f}"/>')
        elif kind == "teary":
            out.append(f'<circle cx="{x:.2f}" cy="{ey:.2f}" r="{s * 1.6:.2f}" fill="{INK}"/>'
                       f'<circle cx="{x - s * 0.5:.2f}" cy="{ey - s * 0.5:.2f}" r="{s * 0.6:.2f}" fill="#fff"/>'
                       f'<path d="M{x:.2f},{ey + s * 1.6:.2f} q{s:.2f},{s * 1.6:.2f} 0,{s * 2.2:.2f} q-{s:.2f},-{s * 0.6:.2f} 0,-{s * 2.2:.2f}" fill="#7fc8ff"/>')
        elif kind == "spiral":
            rot = f * 90
            out.append(f'<path d="M0,0 m{s * 0.4:.2f},0 a{s * 0.4:.2f},{s * 0.4:.2f} 0 1 1 -{s * 0.8:.2f},0 '
                       f'a{s * 1:.2f},{s * 1:.2f} 0 1 1 {s * 1.8:.2f},0 a{s * 1.6:.2f},{s * 1.6:.2f} 0 1 1 -{s * 3:.2f},0" '
                       f'fill="none" stroke="{INK}" stroke-width="{s * 0.45:.2f}" transform="translate({x:.2f},{ey:.2f}) rotate({rot})"/>')
        elif kind == "jiong":
            out.append(f'<path d="M{x - side * s * 2.2:.2f},{ey - s * 1.8:.2f} l{side * s * 3.2:.2f},{-s * 0.8:.2f}" '
                       f'stroke="{INK}" stroke-width="{s * 0.7:.2f}"/>'
                       f'<path d="M{x - s * 1.5:.2f},{ey + s * 0.8:.2f} h{s * 3:.2f}" stroke="{INK}" stroke-width="{s * 0.7:.2f}"/>')
        elif kind == "shades":
            out.append(f'<rect x="{x - s * 2.4:.2f}" y="{ey - s * 1.5:.2f}" width="{s * 4.8:.2f}" height="{s * 2.6:.2f}" '
                       f'rx="{s:.2f}" fill="{INK}"/>')
            if side < 0:
                out.append(f'<path d="M{cx - ex + s * 2.4:.2f},{ey - s * 0.8:.2f} H{cx + ex - s * 2.4:.2f}" stroke="{INK}" stroke-width="{s * 0.6:.2f}"/>')
        elif kind == "evil":
            out.append(f'<path d="M{x - side * s * 2:.2f},{ey - s * 1.6:.2f} l{side * s * 3.4:.2f},{s * 1.6:.2f} '
                       f'l-{side * s * 2.6:.2f},{s * 0.6:.2f} z" fill="{INK}"/>')
        elif kind == "determined":
            out.append(f'<path d="M{x - side * s * 2:.2f},{ey - s * 2.4:.2f} l{side * s * 3.2:.2f},{s * 0.8:.2f}" '
                       f'stroke="{INK}" stroke-width="{s * 0.8:.2f}" stroke-linecap="round"/>'
                       f'<ellipse cx="{x:.2f}" cy="{ey:.2f}" rx="{s:.2f}" ry="{s * 1.3:.2f}" fill="{INK}"/>')
        elif kind == "blank":
            out.append(f'<circle cx="{x:.2f}" cy="{ey:.2f}" r="{s * 1.8:.2f}" fill="#fff" stroke="{INK}" stroke-width="{s * 0.4:.2f}"/>'
                       f'<circle cx="{x:.2f}" cy="{ey:.2f}" r="{s * 0.35:.2f}" fill="{INK}"/>')
        elif kind == "sparkle":
            out.append(star(x, ey, s * (2.4 if f % 2 else 2.0), "#ffffff", stroke="#3a88c8", points=4, inner=0.35))
    return "".join(out)


def _mouth(kind, cx, cy, r, f):
    my, s = cy + r * 0.35, r * 0.1
    sw = s * 0.8
    if kind == "smile":
        return (f'<path d="M{cx - r * 0.35:.2f},{my - s:.2f} q{r * 0.35:.2f},{r * 0.35:.2f} {r * 0.7:.2f},0" '
                f'fill="none" stroke="{INK}" stroke-width="{sw:.2f}" stroke-linecap="round"/>')
    if kind == "teeth":
        return (f'<path d="M{cx - r * 0.45:.2f},{my - s * 1.5:.2f} h{r * 0.9:.2f} q0,{r * 0.5:.2f} -{r * 0.45:.2f},{r * 0.5:.2f} '
                f'q-{r * 0.45:.2f},0 -{r * 0.45:.2f},-{r * 0.5:.2f} z" fill="{RED_DARK}" stroke="{INK}" stroke-width="{s * 0.5:.2f}"/>'
                f'<rect x="{cx - r * 0.4:.2f}" y="{my - s * 1.4:.2f}" width="{r * 0.8:.2f}" height="{s * 1.4:.2f}" fill="#fff"/>')
    if kind in ("frown", "wail"):
        deep = 0.45 if kind == "wail" else 0.25
        fill = RED_DARK if kind == "wail" else "none"
        return (f'<path d="M{cx - r * 0.35:.2f},{my + s * 1.5:.2f} q{r * 0.35:.2f},-{r * deep:.2f} {r * 0.7:.2f},0 '
                + ("z" if kind == "wail" else "") +
                f'" fill="{fill}" stroke="{INK}" stroke-width="{sw:.2f}" stroke-linecap="round"/>')
    if kind == "flat":
        return (f'<path d="M{cx - r * 0.28:.2f},{my:.2f} h{r * 0.56:.2f}" stroke="{INK}" stroke-width="{sw:.2f}" '
                f'stroke-linecap="round"/>')
    if kind == "o":
        return f'<ellipse cx="{cx:.2f}" cy="{my:.2f}" rx="{s * 1.6:.2f}" ry="{s * 2.2:.2f}" fill="{RED_DARK}" stroke="{INK}" stroke-width="{s * 0.5:.2f}"/>'
    if kind == "small":
        return (f'<path d="M{cx - r * 0.15:.2f},{my:.2f} q{r * 0.15:.2f},{r * 0.12:.2f} {r * 0.3:.2f},0" fill="none" '
                f'stroke="{INK}" stroke-width="{sw:.2f}" stroke-linecap="round"/>')
    if kind == "smirk":
        return (f'<path d="M{cx - r * 0.3:.2f},{my + s * 0.5:.2f} q{r * 0.4:.2f},{r * 0.1:.2f} {r * 0.6:.2f},-{r * 0.2:.2f}" '
                f'fill="none" stroke="{INK}" stroke-width="{sw:.2f}" stroke-linecap="round"/>')
    if kind == "tongue":
        return (_mouth("smile", cx, cy, r, f)
                + f'<path d="M{cx + r * 0.02:.2f},{my + s * 0.6:.2f} q{r * 0.12:.2f},{r * 0.35:.2f} {r * 0.26:.2f},0 z" fill="#ff6f8a" stroke="{INK}" stroke-width="{s * 0.4:.2f}"/>')
    if kind == "kiss":
        return (f'<path d="M{cx:.2f},{my - s * 1.5:.2f} q{s * 1.6:.2f},{s * 0.8:.2f} 0,{s * 1.5:.2f} q{s * 1.6:.2f},{s * 0.8:.2f} 0,{s * 1.5:.2f}" '
                f'fill="none" stroke="{INK}" stroke-width="{sw:.2f}" stroke-linecap="round"/>')
    if kind == "drool":
        drop = s * (1.5 + f % 2)
        return (_mouth("smile", cx, cy, r, f)
                + f'<path d="M{cx + r * 0.25:.2f},{my:.2f} q{s:.2f},{drop:.2f} 0,{drop * 1.4:.2f} q-{s:.2f},-{drop * 0.4:.2f} 0,-{drop * 1.4:.2f}" fill="#7fc8ff"/>')
    if kind == "wobble":
        return (f'<path d="M{cx - r * 0.35:.2f},{my:.2f} q{r * 0.12:.2f},-{s * 1.5:.2f} {r * 0.23:.2f},0 '
                f'q{r * 0.12:.2f},{s * 1.5:.2f} {r * 0.23:.2f},0 q{r * 0.12:.2f},-{s * 1.5:.2f} {r * 0.24:.2f},0" '
                f'fill="none" stroke="{INK}" stroke-width="{sw:.2f}" stroke-linecap="round"/>')
    if kind == "jiong":
        return (f'<path d="M{cx - r * 0.3:.2f},{my + s * 2:.2f} v-{s * 2.2:.2f} h{r * 0.6:.2f} v{s * 2.2:.2f}" '
                f'fill="none" stroke="{INK}" stroke-width="{sw:.2f}"/>')
    if kind == "zip":
        return (f'<path d="M{cx - r * 0.35:.2f},{my:.2f} h{r * 0.7:.2f}" stroke="{INK}" stroke-width="{sw:.2f}"/>'
                + "".join(f'<path d="M{cx - r * 0.3 + i * r * 0.15:.2f},{my - s:.2f} v{s * 2:.2f}" stroke="{INK}" stroke-width="{s * 0.4:.2f}"/>'
                          for i in range(5)))
    if kind == "tape":
        return (f'<rect x="{cx - r * 0.4:.2f}" y="{my - s * 1.6:.2f}" width="{r * 0.8:.2f}" height="{s * 3:.2f}" '
                f'fill="#f0e6c8" stroke="#a89a70" stroke-width="{s * 0.4:.2f}" transform="rotate(-8 {cx:.2f} {my:.2f})"/>'
                f'<path d="M{cx - r * 0.3:.2f},{my - s:.2f} l{r * 0.6:.2f},{s * 2:.2f} m0,-{s * 2:.2f} l-{r * 0.6:.2f},{s * 2:.2f}" '
                f'stroke="#a89a70" stroke-width="{s * 0.4:.2f}"/>')
    if kind == "vomit":
        return (f'<ellipse cx="{cx:.2f}" cy="{my:.2f}" rx="{s * 2:.2f}" ry="{s * 1.6:.2f}" fill="{RED_DARK}"/>'
                f'<path d="M{cx - s * 1.5:.2f},{my:.2f} q{s * 1.5:.2f},{s * (4 + f):.2f} {s * 3:.2f},0 z" fill="#7cc244"/>')
    if kind == "evil":
        return (f'<path d="M{cx - r * 0.4:.2f},{my - s:.2f} q{r * 0.4:.2f},{r * 0.45:.2f} {r * 0.8:.2f},0 z" fill="{RED_DARK}" '
                f'stroke="{INK}" stroke-width="{s * 0.5:.2f}"/>')
    if kind == "hand_mouth":
        return (f'<ellipse cx="{cx + r * 0.1:.2f}" cy="{my + s * 0.5:.2f}" rx="{r * 0.3:.2f}" ry="{r * 0.2:.2f}" '
                f'fill="{YELLOW}" stroke="{YELLOW_EDGE}" stroke-width="{s * 0.5:.2f}"/>')
    if kind == "grawlix":
        return (f'<rect x="{cx - r * 0.45:.2f}" y="{my - s * 1.6:.2f}" width="{r * 0.9:.2f}" height="{s * 3.2:.2f}" rx="{s:.2f}" fill="{INK}"/>'
                + text(cx, my, "#@!", s * 2.6, fill="#ffd23c"))
    return ""


def _extra(kind, cx, cy, r, f):
    s = r * 0.1
    if kind == "blush":
        return "".join(f'<ellipse cx="{cx + d * r * 0.55:.2f}" cy="{cy + r * 0.15:.2f}" rx="{s * 1.6:.2f}" ry="{s:.2f}" '
                       f'fill="#ff7f8f" opacity="0.55"/>' for d in (-1, 1))
    if kind == "blush_big":
        return "".join(f'<ellipse cx="{cx + d * r * 0.5:.2f}" cy="{cy + r * 0.12:.2f}" rx="{s * 2.4:.2f}" ry="{s * 1.4:.2f}" '
                       f'fill="#ff5f7f" opacity="{0.5 + 0.1 * (f % 2):.2f}"/>' for d in (-1, 1))
    if kind == "tears":
        y = cy + (f % 4) * s * 1.6
        return "".join(f'<path d="M{cx + d * r * 0.4:.2f},{y:.2f} q{s:.2f},{s * 1.6:.2f} 0,{s * 2.2:.2f} '
                       f'q-{s:.2f},-{s * 0.6:.2f} 0,-{s * 2.2:.2f}" fill="#5fb6ff"/>' for d in (-1, 1))
    if kind == "sweat":
        y = cy - r * 0.6 + (f % 2) * s
        return (f'<path d="M{cx + r * 0.7:.2f},{y:.2f} q{s * 1.4:.2f},{s * 2.4:.2f} 0,{s * 3.2:.2f} '
                f'q-{s * 1.4:.2f},-{s * 0.8:.2f} 0,-{s * 3.2:.2f}" fill="#7fc8ff" stroke="#3a88c8" stroke-width="{s * 0.3:.2f}"/>')
    if kind == "bow_sweat":
        return _extra("sweat", cx, cy, r, f)
    if kind == "vein":
        return (f'<path d="M{cx + r * 0.45:.2f},{cy - r * 0.75:.2f} l{s * 2:.2f},{s * 0.5:.2f} m-{s:.2f},-{s * 1.5:.2f} '
                f'l{s * 0.5:.2f},{s * 2.5:.2f}" stroke="{RED}" stroke-width="{s * 0.7:.2f}" stroke-linecap="round"/>')
    if kind == "heart_fly":
        t = f / FRAMES
        return (f'<path d="M0,-4 C-2.5,-9.5 -10,-8.5 -10,-2 C-10,3.5 -4,6.5 0,10 C4,6.5 10,3.5 10,-2 C10,-8.5 2.5,-9.5 0,-4 Z" '
                f'fill="{RED}" transform="translate({cx + r * (0.5 + 0.4 * t):.2f},{cy + r * (0.3 - 0.6 * t):.2f}) scale({s * 0.2:.3f})"/>')
    if kind == "lines":
        return "".join(f'<path d="M{cx + d * r * 1.02:.2f},{cy - r * 0.5 + i * s * 2.5:.2f} h{d * s * 1.6:.2f}" '
                       f'stroke="{INK}" stroke-width="{s * 0.5:.2f}"/>' for d in (-1, 1) for i in range(3))
    if kind == "zzz":
        k = f % 3
        return "".join(text(cx + r * (0.6 + 0.2 * i), cy - r * (0.6 + 0.3 * i), "z", s * (2.5 + i), fill=INK,
                            opacity=1.0 if i <= k else 0.25) for i in range(3))
    if kind == "bubble":
        rr = s * (1.5 + f % 2)
        return f'<circle cx="{cx + r * 0.15:.2f}" cy="{cy + r * 0.3:.2f}" r="{rr:.2f}" fill="#bfe6ff" opacity="0.8" stroke="#6fb0e0" stroke-width="{s * 0.3:.2f}"/>'
    if kind == "nosebleed":
        return (f'<path d="M{cx - s * 0.5:.2f},{cy + r * 0.12:.2f} v{s * (2 + f % 2):.2f}" stroke="{RED}" '
                f'stroke-width="{s * 0.9:.2f}" stroke-linecap="round"/>')
    if kind == "brick":
        a = -30 + 20 * (f % 2)
        return (f'<g transform="rotate({a} {cx + r * 0.8:.2f} {cy:.2f})"><rect x="{cx + r * 0.5:.2f}" y="{cy - r * 0.9:.2f}" '
                f'width="{r * 0.55:.2f}" height="{r * 0.32:.2f}" fill="#b5532c" stroke="#6e2d12" stroke-width="{s * 0.4:.2f}"/></g>')
    if kind == "cigarette":
        return (f'<rect x="{cx + r * 0.2:.2f}" y="{cy + r * 0.32:.2f}" width="{r * 0.55:.2f}" height="{s * 1.1:.2f}" fill="#fff" '
                f'stroke="#999" stroke-width="{s * 0.2:.2f}"/><rect x="{cx + r * 0.7:.2f}" y="{cy + r * 0.32:.2f}" '
                f'width="{s:.2f}" height="{s * 1.1:.2f}" fill="#ff6a2a"/>'
                f'<path d="M{cx + r * 0.78:.2f},{cy + r * 0.25:.2f} q{s * 2:.2f},-{s * (2 + f):.2f} 0,-{s * (4 + f):.2f}" '
                f'fill="none" stroke="#bbb" stroke-width="{s * 0.5:.2f}"/>')
    if kind == "question":
        return text(cx + r * 0.75, cy - r * 0.7, "?", r * (0.7 + 0.1 * (f % 2)), fill="#2f6fb3",
                    stroke="#fff", stroke_width=s * 0.6)
    if kind == "exclaim":
        return text(cx + r * 0.8, cy - r * 0.7, "!", r * 0.8, fill=RED, stroke="#fff", stroke_width=s * 0.6,
                    )
    if kind == "stars_orbit":
        out = []
        for i in range(3):
            a = 2 * math.pi * (i / 3 + f / FRAMES / 3)
            out.append(star(cx + r * 0.8 * math.cos(a), cy - r * 0.9 + r * 0.2 * math.sin(a), s * 1.8, "#ffe14a",
                            stroke=GOLD_DARK))
        return "".join(out)
    if kind in ("wave_hand", "thumb_up", "ok_hand", "v_hand", "fist", "finger_down", "finger_nose",
                "pat_hand", "chin_hand"):
        hx = cx + r * 0.75
        hy = cy + r * (0.45 if kind not in ("finger_nose", "chin_hand") else 0.2)
        ang = (-15 + 30 * (f % 2)) if kind == "wave_hand" else 0
        sym = {"wave_hand": "", "thumb_up": "", "ok_hand": "OK", "v_hand": "V", "fist": "",
               "finger_down": "", "finger_nose": "", "pat_hand": "", "chin_hand": ""}[kind]
        body = (f'<g transform="rotate({ang} {hx:.2f} {hy:.2f})"><ellipse cx="{hx:.2f}" cy="{hy:.2f}" rx="{r * 0.26:.2f}" '
                f'ry="{r * 0.3:.2f}" fill="{YELLOW}" stroke="{YELLOW_EDGE}" stroke-width="{s * 0.5:.2f}"/>')
        if kind == "thumb_up":
            body += (f'<rect x="{hx - s * 0.6:.2f}" y="{hy - r * 0.6:.2f}" width="{s * 1.4:.2f}" height="{r * 0.35:.2f}" '
                     f'rx="{s * 0.6:.2f}" fill="{YELLOW}" stroke="{YELLOW_EDGE}" stroke-width="{s * 0.5:.2f}"/>')
        elif kind == "finger_down":
            body += (f'<rect x="{hx - s * 0.6:.2f}" y="{hy + r * 0.2:.2f}" width="{s * 1.4:.2f}" height="{r * 0.35:.2f}" '
                     f'rx="{s * 0.6:.2f}" fill="{YELLOW}" stroke="{YELLOW_EDGE}" stroke-width="{s * 0.5:.2f}"/>')
        elif kind == "v_hand":
            for d in (-1, 1):
                body += (f'<rect x="{hx + d * s * 1.2 - s * 0.6:.2f}" y="{hy - r * 0.62:.2f}" width="{s * 1.2:.2f}" '
                         f'height="{r * 0.4:.2f}" rx="{s * 0.6:.2f}" fill="{YELLOW}" stroke="{YELLOW_EDGE}" '
                         f'stroke-width="{s * 0.5:.2f}" transform="rotate({d * 12} {hx:.2f} {hy:.2f})"/>')
        elif kind == "ok_hand":
            body += f'<circle cx="{hx:.2f}" cy="{hy - r * 0.32:.2f}" r="{s * 1.4:.2f}" fill="none" stroke="{YELLOW_EDGE}" stroke-width="{s * 0.8:.2f}"/>'
        elif sym:
            body += text(hx, hy, sym, s * 2, fill=INK)
        return body + "</g>"
    if kind == "headband":
        return (f'<rect x="{cx - r * 0.95:.2f}" y="{cy - r * 0.72:.2f}" width="{r * 1.9:.2f}" height="{r * 0.22:.2f}" '
                f'fill="#fff" stroke="{RED}" stroke-width="{s * 0.4:.2f}"/><circle cx="{cx:.2f}" cy="{cy - r * 0.61:.2f}" '
                f'r="{s * 0.8:.2f}" fill="{RED}"/>')
    if kind == "horns":
        return "".join(f'<path d="M{cx + d * r * 0.45:.2f},{cy - r * 0.8:.2f} l{d * r * 0.25:.2f},-{r * 0.35:.2f} '
                       f'l-{d * r * 0.05:.2f},{r * 0.45:.2f} z" fill="#c0392b"/>' for d in (-1, 1))
    if kind == "hands_ears":
        return "".join(f'<ellipse cx="{cx + d * r * 0.98:.2f}" cy="{cy:.2f}" rx="{r * 0.2:.2f}" ry="{r * 0.3:.2f}" '
                       f'fill="{YELLOW}" stroke="{YELLOW_EDGE}" stroke-width="{s * 0.5:.2f}"/>' for d in (-1, 1))
    if kind == "cross_hands":
        return (f'<path d="M{cx - r * 0.45:.2f},{cy + r * 0.35:.2f} l{r * 0.9:.2f},{r * 0.5:.2f} m0,-{r * 0.5:.2f} '
                f'l-{r * 0.9:.2f},{r * 0.5:.2f}" stroke="{RED}" stroke-width="{s * 1.4:.2f}" stroke-linecap="round"/>')
    if kind == "cloud":
        dy = s * (f % 2)
        return (f'<g transform="translate(0,{dy:.2f})"><ellipse cx="{cx:.2f}" cy="{cy - r * 1.02:.2f}" rx="{r * 0.5:.2f}" '
                f'ry="{r * 0.16:.2f}" fill="#8a8f9a"/><path d="M{cx - r * 0.3:.2f},{cy - r * 0.85:.2f} l-{s:.2f},{s * 2:.2f} '
                f'm{r * 0.3:.2f},-{s * 2:.2f} l-{s:.2f},{s * 2:.2f}" stroke="#5fb6ff" stroke-width="{s * 0.5:.2f}"/></g>')
    if kind == "ghost":
        dy = -s * (f % 3)
        return (f'<path d="M{cx + r * 0.3:.2f},{cy - r * 0.5 + dy:.2f} q{r * 0.3:.2f},-{r * 0.6:.2f} {r * 0.6:.2f},0 '
                f'v{r * 0.4:.2f} l-{r * 0.15:.2f},-{s:.2f} l-{r * 0.15:.2f},{s:.2f} l-{r * 0.15:.2f},-{s:.2f} '
                f'l-{r * 0.15:.2f},{s:.2f} z" fill="#ffffff" opacity="0.85" stroke="#9ab" stroke-width="{s * 0.3:.2f}"/>')
    if kind == "gold_hat":
        return (f'<path d="M{cx - r * 0.7:.2f},{cy - r * 0.62:.2f} q{r * 0.7:.2f},-{r * 0.75:.2f} {r * 1.4:.2f},0 z" '
                f'fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="{s * 0.5:.2f}"/>'
                f'<rect x="{cx - r * 0.9:.2f}" y="{cy - r * 0.68:.2f}" width="{r * 1.8:.2f}" height="{s * 1.2:.2f}" '
                f'rx="{s * 0.5:.2f}" fill="{RED}"/>')
    if kind in ("coin", "coins_rain"):
        out = []
        n = 1 if kind == "coin" else 3
        for i in range(n):
            x = cx + r * (0.75 if n == 1 else -0.7 + 0.7 * i)
            y = cy + r * (0.55 if n == 1 else -0.9 + ((f + i) % FRAMES) * 0.25)
            out.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{s * 2:.2f}" fill="{GOLD}" stroke="{GOLD_DARK}" '
                       f'stroke-width="{s * 0.4:.2f}"/><rect x="{x - s * 0.6:.2f}" y="{y - s * 0.6:.2f}" '
                       f'width="{s * 1.2:.2f}" height="{s * 1.2:.2f}" fill="{GOLD_DARK}"/>')
        return "".join(out)
    if kind == "cards":
        out = []
        for i, a in enumerate((-20, 0, 20)):
            out.append(f'<rect x="{cx + r * 0.45:.2f}" y="{cy + r * 0.05:.2f}" width="{r * 0.35:.2f}" height="{r * 0.5:.2f}" '
                       f'rx="{s * 0.4:.2f}" fill="#fff" stroke="#555" stroke-width="{s * 0.3:.2f}" '
                       f'transform="rotate({a + (f % 2) * 4} {cx + r * 0.62:.2f} {cy + r * 0.6:.2f})"/>')
        out.append(text(cx + r * 0.66, cy + r * 0.3, "♥", s * 2.2, fill=RED))
        return "".join(out)
    if kind == "helmet":
        return (f'<path d="M{cx - r * 0.98:.2f},{cy - r * 0.25:.2f} q{r * 0.98:.2f},-{r * 1.3:.2f} {r * 1.96:.2f},0 z" '
                f'fill="#4d6b3a" stroke="#2c3f20" stroke-width="{s * 0.5:.2f}"/>'
                + star(cx, cy - r * 0.6, s * 1.6, GOLD))
    if kind == "dots":
        return "".join(f'<circle cx="{cx + r * (0.5 + 0.2 * i):.2f}" cy="{cy - r * 0.8:.2f}" r="{s * 0.6:.2f}" fill="{INK}" '
                       f'opacity="{1.0 if i <= f % 3 else 0.2}"/>' for i in range(3))
    if kind == "confetti":
        cols = ("#e74c3c", "#3498db", "#2ecc71", "#f1c40f", "#9b59b6")
        return "".join(f'<rect x="{cx + r * math.cos(i * 1.3 + f) * 0.95:.2f}" y="{cy - r * 0.9 + ((i * 7 + f * 3) % 10) * s * 0.6:.2f}" '
                       f'width="{s:.2f}" height="{s * 0.6:.2f}" fill="{cols[i % 5]}"/>' for i in range(8))
    if kind == "clap_hands":
        gap = s * (0.5 if f % 2 else 2.5)
        return "".join(f'<ellipse cx="{cx + d * gap:.2f}" cy="{cy + r * 0.75:.2f}" rx="{r * 0.2:.2f}" ry="{r * 0.28:.2f}" '
                       f'fill="{YELLOW}" stroke="{YELLOW_EDGE}" stroke-width="{s * 0.5:.2f}"/>' for d in (-1, 1))
    if kind == "bowl":
        return (f'<path d="M{cx - r * 0.5:.2f},{cy + r * 0.72:.2f} h{r:.2f} q0,{r * 0.35:.2f} -{r * 0.5:.2f},{r * 0.35:.2f} '
                f'q-{r * 0.5:.2f},0 -{r * 0.5:.2f},-{r * 0.35:.2f} z" fill="#f5f5f5" stroke="#888" stroke-width="{s * 0.4:.2f}"/>')
    if kind == "empty_purse":
        return (f'<path d="M{cx + r * 0.45:.2f},{cy + r * 0.35:.2f} h{r * 0.5:.2f} l-{s:.2f},{r * 0.5:.2f} h-{r * 0.3:.2f} z" '
                f'fill="#a0703c" stroke="#5a3a18" stroke-width="{s * 0.4:.2f}"/>'
                + text(cx + r * 0.7, cy + r * 0.62, "0", s * 2, fill="#fff"))
    if kind == "hammer":
        a = -40 + 40 * (f % 2)
        return (f'<g transform="rotate({a} {cx + r * 0.9:.2f} {cy + r * 0.3:.2f})"><rect x="{cx + r * 0.85:.2f}" '
                f'y="{cy - r * 0.7:.2f}" width="{s:.2f}" height="{r:.2f}" fill="#8a5a2c"/><rect x="{cx + r * 0.6:.2f}" '
                f'y="{cy - r * 0.9:.2f}" width="{r * 0.55:.2f}" height="{r * 0.3:.2f}" rx="{s * 0.4:.2f}" fill="#d04030"/></g>')
    if kind == "party_hat":
        return (f'<path d="M{cx - r * 0.35:.2f},{cy - r * 0.82:.2f} l{r * 0.35:.2f},-{r * 0.7:.2f} l{r * 0.35:.2f},{r * 0.7:.2f} z" '
                f'fill="#3498db" stroke="#1d5f8a" stroke-width="{s * 0.4:.2f}"/>'
                + star(cx, cy - r * 1.52, s * 1.2, GOLD))
    if kind == "shrink":
        return ""
    if kind == "thermometer":
        return (f'<rect x="{cx + r * 0.25:.2f}" y="{cy + r * 0.15:.2f}" width="{r * 0.55:.2f}" height="{s:.2f}" rx="{s * 0.5:.2f}" '
                f'fill="#fff" stroke="#888" stroke-width="{s * 0.3:.2f}" transform="rotate(-20 {cx + r * 0.3:.2f} {cy + r * 0.2:.2f})"/>'
                f'<circle cx="{cx + r * 0.25:.2f}" cy="{cy + r * 0.22:.2f}" r="{s * 0.7:.2f}" fill="{RED}"/>')
    if kind == "steam":
        k = s * (f % 2)
        return "".join(f'<path d="M{cx + d * r * 0.6:.2f},{cy - r * 0.9 - k:.2f} q{d * s:.2f},-{s * 1.5:.2f} 0,-{s * 3:.2f}" '
                       f'fill="none" stroke="#c8c8c8" stroke-width="{s * 0.8:.2f}" stroke-linecap="round"/>' for d in (-1, 1))
    if kind == "white_flag":
        a = -8 + 16 * (f % 2)
        return (f'<g transform="rotate({a} {cx + r * 0.8:.2f} {cy + r * 0.6:.2f})"><rect x="{cx + r * 0.78:.2f}" y="{cy - r * 0.8:.2f}" '
                f'width="{s * 0.5:.2f}" height="{r * 1.4:.2f}" fill="#7a5a3a"/><path d="M{cx + r * 0.83:.2f},{cy - r * 0.8:.2f} '
                f'h{r * 0.55:.2f} l-{s:.2f},{r * 0.22:.2f} l{s:.2f},{r * 0.22:.2f} h-{r * 0.55:.2f} z" fill="#fff" stroke="#999" '
                f'stroke-width="{s * 0.3:.2f}"/></g>')
    if kind == "shrug":
        return "".join(f'<path d="M{cx + d * r * 0.75:.2f},{cy + r * 0.5:.2f} l{d * r * 0.25:.2f},-{r * 0.3:.2f}" '
                       f'stroke="{YELLOW_EDGE}" stroke-width="{s * 1.2:.2f}" stroke-linecap="round"/>' for d in (-1, 1))
    return ""


def _object(kind, cx, cy, r, f):
    s = r * 0.1
    heart = "M0,-4 C-2.5,-9.5 -10,-8.5 -10,-2 C-10,3.5 -4,6.5 0,10 C4,6.5 10,3.5 10,-2 C10,-8.5 2.5,-9.5 0,-4 Z"
    if kind == "heart":
        sc = r * (0.095 if f % 2 else 0.085)
        return f'<path d="{heart}" fill="#e8344a" stroke="#8a1022" stroke-width="0.6" transform="translate({cx},{cy}) scale({sc:.3f})"/>'
    if kind == "broken_heart":
        d = s * (0.4 if f % 2 else 1.2)
        return (f'<g transform="translate({cx - d:.2f},{cy:.2f}) scale({r * 0.09:.3f})"><clipPath id="bhl{f}"><path d="M-11,-11 H0 L-2,-2 L2,3 L-1,11 H-11 Z"/></clipPath>'
                f'<path d="{heart}" fill="#e8344a" clip-path="url(#bhl{f})"/></g>'
                f'<g transform="translate({cx + d:.2f},{cy:.2f}) scale({r * 0.09:.3f})"><clipPath id="bhr{f}"><path d="M11,-11 H0 L-2,-2 L2,3 L-1,11 H11 Z"/></clipPath>'
                f'<path d="{heart}" fill="#e8344a" clip-path="url(#bhr{f})"/></g>')
    if kind == "poop":
        return (f'<path d="M{cx - r * 0.8:.2f},{cy + r * 0.7:.2f} h{r * 1.6:.2f} q{r * 0.1:.2f},-{r * 0.5:.2f} -{r * 0.35:.2f},-{r * 0.5:.2f} '
                f'q{r * 0.1:.2f},-{r * 0.45:.2f} -{r * 0.3:.2f},-{r * 0.45:.2f} q0,-{r * 0.5:.2f} -{r * 0.35:.2f},-{r * 0.6:.2f} '
                f'q{r * 0.05:.2f},{r * 0.45:.2f} -{r * 0.35:.2f},{r * 0.6:.2f} q-{r * 0.35:.2f},0 -{r * 0.3:.2f},{r * 0.45:.2f} '
                f'q-{r * 0.45:.2f},0 -{r * 0.35:.2f},{r * 0.5:.2f} z" fill="#8a5a2c" stroke="#4a2a10" stroke-width="{s * 0.4:.2f}"/>'
                f'<circle cx="{cx - r * 0.2:.2f}" cy="{cy + r * 0.1:.2f}" r="{s:.2f}" fill="#fff"/><circle cx="{cx + r * 0.2:.2f}" '
                f'cy="{cy + r * 0.1:.2f}" r="{s:.2f}" fill="#fff"/>')
    if kind == "phone":
        ring = "".join(f'<path d="M{cx + d * r * (0.7 + 0.1 * (f % 2)):.2f},{cy - r * 0.5:.2f} q{d * s * 2:.2f},{r * 0.4:.2f} 0,{r * 0.8:.2f}" '
                       f'fill="none" stroke="{INK}" stroke-width="{s * 0.5:.2f}"/>' for d in (-1, 1))
        return (f'<rect x="{cx - r * 0.55:.2f}" y="{cy - r * 0.3:.2f}" width="{r * 1.1:.2f}" height="{r * 0.85:.2f}" rx="{s * 2:.2f}" '
                f'fill="#d03a30" stroke="#7a1a12" stroke-width="{s * 0.5:.2f}"/><path d="M{cx - r * 0.7:.2f},{cy - r * 0.25:.2f} '
                f'q{r * 0.7:.2f},-{r * 0.6:.2f} {r * 1.4:.2f},0" fill="none" stroke="#7a1a12" stroke-width="{s * 2:.2f}" '
                f'stroke-linecap="round"/><circle cx="{cx:.2f}" cy="{cy + r * 0.12:.2f}" r="{r * 0.22:.2f}" fill="#fff"/>' + ring)
    if kind in ("rose", "wilted"):
        droop = 25 if kind == "wilted" else 0
        col = "#e0284a" if kind == "rose" else "#8a5a60"
        return (f'<path d="M{cx:.2f},{cy + r * 0.95:.2f} q-{s:.2f},-{r * 0.5:.2f} 0,-{r:.2f}" fill="none" stroke="#2f7a2f" stroke-width="{s * 0.8:.2f}"/>'
                f'<path d="M{cx:.2f},{cy + r * 0.5:.2f} q{r * 0.4:.2f},-{r * 0.2:.2f} {r * 0.45:.2f},{r * 0.1:.2f} '
                f'q-{r * 0.3:.2f},{r * 0.2:.2f} -{r * 0.45:.2f},-{r * 0.1:.2f} z" fill="#3fa03f"/>'
                f'<g transform="rotate({droop} {cx:.2f} {cy:.2f})"><circle cx="{cx:.2f}" cy="{cy - r * 0.3:.2f}" r="{r * 0.42 * (1.04 if f % 2 and kind == "rose" else 1):.2f}" '
                f'fill="{col}" stroke="#7a1028" stroke-width="{s * 0.4:.2f}"/><path d="M{cx - r * 0.2:.2f},{cy - r * 0.35:.2f} '
                f'q{r * 0.2:.2f},-{r * 0.3:.2f} {r * 0.4:.2f},0 q-{r * 0.2:.2f},{r * 0.25:.2f} -{r * 0.4:.2f},0" fill="none" '
                f'stroke="#7a1028" stroke-width="{s * 0.4:.2f}"/></g>')
    if kind == "fan":
        out = []
        for i, a in enumerate((-30, -10, 10, 30)):
            out.append(f'<g transform="rotate({a} {cx:.2f} {cy + r * 0.8:.2f})"><rect x="{cx - r * 0.28:.2f}" y="{cy - r * 0.7:.2f}" '
                       f'width="{r * 0.56:.2f}" height="{r * 1.3:.2f}" rx="{s * 0.8:.2f}" fill="#fff" stroke="#555" '
                       f'stroke-width="{s * 0.3:.2f}"/>' + text(cx, cy - r * 0.4, "AKQJ"[i], r * 0.35,
                                                                fill=RED if i % 2 else INK)
                       + "</g>")
        out.append(star(cx, cy - r * 0.95, s * (2 if f % 2 else 1.4), GOLD, stroke=GOLD_DARK))
        return "".join(out)
    if kind == "gift":
        return (f'<rect x="{cx - r * 0.7:.2f}" y="{cy - r * 0.2:.2f}" width="{r * 1.4:.2f}" height="{r * 0.95:.2f}" fill="#3a8fd0" '
                f'stroke="#1d4f7a" stroke-width="{s * 0.4:.2f}"/><rect x="{cx - r * 0.8:.2f}" y="{cy - r * 0.45:.2f}" '
                f'width="{r * 1.6:.2f}" height="{r * 0.3:.2f}" fill="#4aa0e0" stroke="#1d4f7a" stroke-width="{s * 0.4:.2f}"/>'
                f'<rect x="{cx - s:.2f}" y="{cy - r * 0.45:.2f}" width="{s * 2:.2f}" height="{r * 1.2:.2f}" fill="{RED}"/>'
                f'<path d="M{cx:.2f},{cy - r * 0.45:.2f} q-{r * 0.5:.2f},-{r * (0.5 + 0.05 * (f % 2)):.2f} -{r * 0.1:.2f},-{r * 0.4:.2f} z '
                f'M{cx:.2f},{cy - r * 0.45:.2f} q{r * 0.5:.2f},-{r * (0.5 + 0.05 * (f % 2)):.2f} {r * 0.1:.2f},-{r * 0.4:.2f} z" fill="{RED}"/>')
    if kind == "clock":
        a = f * 90
        return (f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r * 0.85:.2f}" fill="#fff" stroke="#c98a12" stroke-width="{s * 1.2:.2f}"/>'
                + "".join(f'<circle cx="{cx + r * 0.68 * math.cos(i * math.pi / 6):.2f}" cy="{cy + r * 0.68 * math.sin(i * math.pi / 6):.2f}" '
                          f'r="{s * 0.35:.2f}" fill="{INK}"/>' for i in range(12))
                + f'<path d="M{cx:.2f},{cy:.2f} v-{r * 0.4:.2f}" stroke="{INK}" stroke-width="{s * 0.8:.2f}" stroke-linecap="round"/>'
                f'<path d="M{cx:.2f},{cy:.2f} v-{r * 0.62:.2f}" stroke="{RED}" stroke-width="{s * 0.5:.2f}" '
                f'stroke-linecap="round" transform="rotate({a} {cx:.2f} {cy:.2f})"/>')
    if kind == "sun":
        a = f * 11.25
        rays = "".join(f'<path d="M{cx:.2f},{cy - r * 0.6:.2f} l-{s:.2f},-{r * 0.3:.2f} h{s * 2:.2f} z" fill="#ffb020" '
                       f'transform="rotate({i * 45 + a} {cx:.2f} {cy:.2f})"/>' for i in range(8))
        return rays + (f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r * 0.55:.2f}" fill="#ffd23c" stroke="#e08a10" stroke-width="{s * 0.5:.2f}"/>'
                       + _mouth("smile", cx, cy - r * 0.1, r * 0.55, f) + _eyes("dot", cx, cy, r * 0.55, f))
    if kind == "moon":
        return (f'<path d="M{cx + r * 0.2:.2f},{cy - r * 0.8:.2f} a{r * 0.8:.2f},{r * 0.8:.2f} 0 1 0 {r * 0.6:.2f},{r * 1.3:.2f} '
                f'a{r * 0.65:.2f},{r * 0.65:.2f} 0 1 1 -{r * 0.6:.2f},-{r * 1.3:.2f} z" fill="#ffe68a" stroke="#c9a030" stroke-width="{s * 0.5:.2f}"/>'
                + star(cx + r * 0.6, cy - r * 0.6, s * (1.4 if f % 2 else 1), "#fff6c0"))
    if kind == "bomb":
        spark = s * (2 if f % 2 else 1.2)
        return (f'<circle cx="{cx - r * 0.1:.2f}" cy="{cy + r * 0.15:.2f}" r="{r * 0.65:.2f}" fill="#2b2b33" stroke="#000" stroke-width="{s * 0.4:.2f}"/>'
                f'<circle cx="{cx - r * 0.35:.2f}" cy="{cy - r * 0.1:.2f}" r="{r * 0.15:.2f}" fill="#fff" opacity="0.35"/>'
                f'<path d="M{cx + r * 0.3:.2f},{cy - r * 0.35:.2f} q{r * 0.2:.2f},-{r * 0.35:.2f} {r * 0.45:.2f},-{r * 0.4:.2f}" fill="none" '
                f'stroke="#8a6a3a" stroke-width="{s * 0.6:.2f}"/>' + star(cx + r * 0.78, cy - r * 0.78, spark, "#ffb020", stroke=RED))
    if kind == "handshake":
        off = s * (0.6 if f % 2 else -0.6)
        return (f'<g transform="translate(0,{off:.2f})"><path d="M{cx - r * 0.95:.2f},{cy:.2f} l{r * 0.6:.2f},-{r * 0.2:.2f} l{r * 0.5:.2f},{r * 0.25:.2f} '
                f'l-{r * 0.45:.2f},{r * 0.35:.2f} z" fill="{YELLOW}" stroke="{YELLOW_EDGE}" stroke-width="{s * 0.5:.2f}"/>'
                f'<path d="M{cx + r * 0.95:.2f},{cy:.2f} l-{r * 0.6:.2f},-{r * 0.25:.2f} l-{r * 0.5:.2f},{r * 0.3:.2f} '
                f'l{r * 0.45:.2f},{r * 0.35:.2f} z" fill="#ffbf30" stroke="{YELLOW_EDGE}" stroke-width="{s * 0.5:.2f}"/></g>')
    if kind == "pig":
        return (f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r * 0.85:.2f}" fill="#ffb3c1" stroke="#c9607a" stroke-width="{s * 0.5:.2f}"/>'
                + "".join(f'<path d="M{cx + d * r * 0.45:.2f},{cy - r * 0.65:.2f} l{d * r * 0.3:.2f},-{r * 0.35:.2f} '
                          f'l{d * s * 0.2:.2f},{r * 0.45:.2f} z" fill="#ff9fb2" stroke="#c9607a" stroke-width="{s * 0.4:.2f}"/>' for d in (-1, 1))
                + f'<ellipse cx="{cx:.2f}" cy="{cy + r * 0.2:.2f}" rx="{r * 0.35:.2f}" ry="{r * 0.25:.2f}" fill="#ff8fa5" stroke="#c9607a" stroke-width="{s * 0.4:.2f}"/>'
                + "".join(f'<ellipse cx="{cx + d * r * 0.13:.2f}" cy="{cy + r * 0.2:.2f}" rx="{s * 0.6:.2f}" ry="{s:.2f}" fill="#a0405a"/>' for d in (-1, 1))
                + _eyes("dot", cx, cy - r * 0.05, r * 0.85, f))
    return ""


def _face_body(u, name, w, h, f):
    eyes, mouth, extras, motion = FACES[name]
    cx, cy = w / 2, h / 2
    r = min(w, h) * 0.4
    dx = dy = 0.0
    rot = 0.0
    scale = 1.0
    if motion == "bounce":
        dy = -r * 0.08 * (1 if f % 2 else 0)
    elif motion == "nod":
        dy = r * 0.05 * (f % 2)
    elif motion in ("shake", "shake_head"):
        dx = r * 0.07 * (1 if f % 2 else -1)
    elif motion == "swing":
        rot = -6 if f % 2 else 6
    elif motion == "pulse":
        scale = 1.06 if f % 2 else 0.96
    elif motion == "spin" and not eyes.startswith("object:"):
        rot = (f % 2) * 5
    elif motion == "still":
        # A face at rest still breathes: a one-pixel bob.
        dy = max(1.0, r * 0.04) * (f % 2)
    elif motion == "clap":
        dy = -r * 0.04 * (f % 2)
    if extras and "shrink" in extras:
        scale = 0.82
    open_g = (f'<g transform="translate({cx + dx:.2f},{cy + dy:.2f}) rotate({rot}) scale({scale}) '
              f'translate({-cx:.2f},{-cy:.2f})">')
    if eyes.startswith("object:"):
        return open_g + _object(eyes.split(":", 1)[1], cx, cy, r * 1.15, f) + "</g>"
    top, base, edge = YELLOW_TOP, YELLOW, YELLOW_EDGE
    if "red" in extras:
        top, base, edge = "#ffb07a", "#ff6a3c", "#b83a10"
    elif "green" in extras:
        top, base, edge = "#e8f79a", "#b8d84a", "#6a8a12"
    elif "pale" in extras:
        top, base, edge = "#fff6c8", "#e8e0a0", "#a89a50"
    uid = f"{u}fg{f}"
    parts = [open_g,
             f'<defs><radialGradient id="{uid}" cx="0.4" cy="0.35" r="0.75"><stop offset="0" stop-color="{top}"/>'
             f'<stop offset="1" stop-color="{base}"/></radialGradient></defs>',
             f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r:.2f}" fill="url(#{uid})" stroke="{edge}" stroke-width="{max(0.8, r * 0.06):.2f}"/>']
    parts.append(_eyes(eyes, cx, cy, r, f))
    parts.append(_mouth(mouth, cx, cy, r, f))
    for e in extras:
        parts.append(_extra(e, cx, cy, r, f))
    parts.append("</g>")
    return "".join(parts)


def face_painter(name):
    def paint(u, w, h, f):
        return _face_body(u, name, w, h, f)
    return paint
