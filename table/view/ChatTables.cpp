/*
 * Defines the chat's phrase and face-code tables and two linear searches that turn a text into a
 * table index. FindChatPhrase compares whole entries of the table it is passed, while
 * FindChatFaceCode looks inside the text and knows only the face codes. Neither keeps state, and
 * both answer with the entry's position, so reordering a table changes the indices they return.
 */
#include "table/view/ChatTables.h"

#include <cstring>

const char* const kQuickChatPhrases[kQuickChatPhraseCount] = {
    "你走天就亮",
    "完了，打错了！",
    "等困了，睡着了",
    "这牌打得太熊了",
    "你们蹦跶的还挺欢",
    "牌打的细碎，滋滋臭",
    "不要走，决战到天亮",
    "快点，出个牌墨墨唧唧的",
    "真不好意思，我要离开一下",
};

const char* const kDialectChatPhrases[kDialectChatPhraseCount] = {
    "鬼尘到里哦，手气更里好",
    "悔死了，打错牌了",
    "买有宁打的不住，啊先走耶",
    "冒洗手啊，又鸟了里王",
    "你是生孩子啊还是坐月子啊，快点出牌哈",
    "让你出个牌磨磨唧唧的",
    "手气好得很，又中奖里",
    "晓得在打洗个注意哟",
};

const char* const kChatFaceCodes[kChatFaceCodeCount] = {
    "#嗯哈", "#白眼", "#坏笑", "#抽烟", "#呲牙", "#大哭", "#调皮", "#发怒",
    "#飞吻", "#流汗", "#惊吓", "#囧囧", "#耍酷", "#犯困", "#鼻血", "#拍砖",
    "#爱钱", "#好色", "#好衰", "#呕吐", "#微笑", "#委屈", "#疑问", "#头晕",
    "#再见", "#安静", "#鄙视", "#害羞", "#魂魄", "#加油", "#抠鼻", "#佩服",
    "#睡觉", "#捂耳", "#邪恶", "#不行", "#好的", "#爱心", "#安慰", "#抱歉",
    "#闭嘴", "#便便", "#财神", "#打牌", "#大兵", "#呆住", "#电话", "#凋谢",
    "#恭喜", "#鼓掌", "#胡牌", "#饥饿", "#惊愕", "#礼物", "#没钱", "#玫瑰",
    "#敲打", "#庆祝", "#弱小", "#生病", "#生气", "#胜利", "#时间", "#太阳",
    "#偷笑", "#投降", "#握手", "#无聊", "#无奈", "#羡慕", "#心碎", "#摇头",
    "#有钱", "#月亮", "#炸弹", "#咒骂", "#猪头",
};

const char* const kBuiltInChatPhrases[kBuiltInChatPhraseCount] = {
    "快点吧，我等到花儿也谢了!",
    "我是菜鸟，大侠手下留情!",
    "小意思，这些赏你的。",
    "晕，打错牌啦!",
    "不要走，再战三百回合!",
    "555~~~你们都欺负我!",
    "这牌打的也太给力了吧!",
    "神马都是浮云，打好牌才是关键。",
    "真不好意思，我要离开一会。",
    "下次再玩，我要走了。",
};

int FindChatPhrase(const char* const* table, size_t count, const char* text) {
  if (!table || !text) return -1;
  for (size_t i = 0; i < count; ++i)
    if (std::strcmp(table[i], text) == 0) return static_cast<int>(i);
  return -1;
}

int FindChatFaceCode(const char* text) {
  if (!text) return -1;
  // Table order decides, not the place in the text: "#白眼#嗯哈" gives 0, because "#嗯哈" is entry 0
  // although "#白眼" (entry 1) comes first.
  for (size_t i = 0; i < kChatFaceCodeCount; ++i)
    if (std::strstr(text, kChatFaceCodes[i])) return static_cast<int>(i);
  return -1;
}
