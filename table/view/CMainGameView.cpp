#include "table/view/CMainGameView.h"

#include "table/dialogs/CGuideBoard.h"

namespace {
// The chat colours the side panel reads: own lines, another player's name
// and another player's text (COLORREF).
constexpr int32_t kOwnChatColour = 0x408000;
constexpr int32_t kOtherNameColour = 0xF67130;
constexpr int32_t kOtherTextColour = 0x404040;
}  // namespace

void CMainGameView::OnCreate() {
  CardTableView::OnCreate();
  SetIntProperty(50013, kOwnChatColour);
  SetIntProperty(50014, kOtherNameColour);
  SetIntProperty(50015, kOtherTextColour);
  if (FindByName("GameGuideBoard") == nullptr) Attach(new CGuideBoard());
}

int32_t CMainGameView::HandleEvent(EventRecord* record) {
  switch (record->code) {
    case 80000002: case 80000003: case 80000011: case 80000012: case 80000013:
    case 80000014: case 80000015: case 80000016: case 80000017: case 80000018:
    case 80000020: case 80000021: case 80000022: case 80000028: case 80000030:
    case 80000052: case 80000053: case 80000062: case 80000084:
      return 1;
    default:
      return CardTableView::HandleEvent(record);
  }
}
