"""Names and texts the client asks for: the 77 chat faces, the phrases of
the quick and dialect chat menus, the voices of the plays and calls."""

# The chat faces in the order of the client's face code table; the face
# index text and the "kjf"/"kjfs" pictures follow this order.
FACE_NAMES = [
    "嗯哈", "白眼", "坏笑", "抽烟", "呲牙", "大哭", "调皮", "发怒", "飞吻", "流汗",
    "惊吓", "囧囧", "耍酷", "犯困", "鼻血", "拍砖", "爱钱", "好色", "好衰", "呕吐",
    "微笑", "委屈", "疑问", "头晕", "再见", "安静", "鄙视", "害羞", "魂魄", "加油",
    "抠鼻", "佩服", "睡觉", "捂耳", "邪恶", "不行", "好的", "爱心", "安慰", "抱歉",
    "闭嘴", "便便", "财神", "打牌", "大兵", "呆住", "电话", "凋谢", "恭喜", "鼓掌",
    "胡牌", "饥饿", "惊愕", "礼物", "没钱", "玫瑰", "敲打", "庆祝", "弱小", "生病",
    "生气", "胜利", "时间", "太阳", "偷笑", "投降", "握手", "无聊", "无奈", "羡慕",
    "心碎", "摇头", "有钱", "月亮", "炸弹", "咒骂", "猪头",
]

# Quick chat phrases (a chat line equal to one plays its voice).
QUICK_CHAT = [
    "你走天就亮", "完了，打错了！", "等困了，睡着了", "这牌打得太熊了", "你们蹦跶的还挺欢",
    "牌打的细碎，滋滋臭", "不要走，决战到天亮", "快点，出个牌墨墨唧唧的", "真不好意思，我要离开一下",
]

# Dialect phrases of the voice menu.
DIALECT_CHAT = [
    "鬼尘到里哦，手气更里好", "悔死了，打错牌了", "买有宁打的不住，啊先走耶", "冒洗手啊，又鸟了里王",
    "你是生孩子啊还是坐月子啊，快点出牌哈", "让你出个牌磨磨唧唧的", "手气好得很，又中奖里",
    "晓得在打洗个注意哟",
]

# Voices of the plays and table calls.
PLAY_CALLS = [
    "一张", "两张", "三张", "一条龙", "连对", "连三张", "炸弹", "炸你", "管上", "不要",
    "中奖啦！", "哎，鸟王了", "亮炸啦！",
]

VOICE_TEXTS = PLAY_CALLS + QUICK_CHAT + DIALECT_CHAT


def face_index_text():
    """The face picker's index: name=number items joined by "|", on one
    line without blanks (nothing in it is trimmed)."""
    return "|".join(f"{name}={i}" for i, name in enumerate(FACE_NAMES))
