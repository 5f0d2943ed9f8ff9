// The application's refresh of the ranking page in the side panel's advert
// bar: the table view asks for it when a hand starts and when it shows a
// hand's scores. In a match the panel shows no advert bar.
#include "app/CGameClient.h"
#include "table/frame/AdvertBar.h"

void CGameClient::RefreshRanking() {
  if (GetRankingText().empty()) return;
  if (AdvertBar* bar = dynamic_cast<AdvertBar*>(FindPanelChild("AdvertBar"))) {
    bar->SendPageCommand("刷新排名");
  }
}
