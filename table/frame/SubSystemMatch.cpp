// The side panel's match part: the match list bar at the panel's top and
// the match events the application and the frame hand the panel.
#include "engine/core/util/EventRecord.h"
#include "table/frame/GameFrame.h"
#include "table/frame/MatchListBar.h"
#include "table/frame/SubSystem.h"

GameFrame* SubSystem::Frame() const { return GameFrame::Current(); }

// Answers false while there is no frame or no host, so a caller can ask at any time without
// checking either.
bool SubSystem::InMatch() const {
  GameFrame* frame = Frame();
  return frame != nullptr && frame->GetHost() != nullptr && frame->GetHost()->InMatch();
}

// Looked up by name on each call and kept nowhere; the result is null when no such object exists
// or it is of another type, so the callers here test it.
MatchListBar* SubSystem::GetMatchListBar() const { return dynamic_cast<MatchListBar*>(FindByName("MatchListBar")); }

void SubSystem::CreateMatchListBar() { Attach(new MatchListBar()); }

int32_t SubSystem::GetMatchListBarHeight() const {
  ImageInfo picture;
  const_cast<SubSystem*>(this)->GetResource(&picture, "SystemMatchListBar", 0);
  return picture.height;
}

void SubSystem::LayoutMatchListBar() {
  MatchListBar* bar = GetMatchListBar();
  if (bar == nullptr) return;
  EngineRect area;
  GetArea(&area);
  const int32_t width = area.right - area.left;
  const int32_t height = GetMatchListBarHeight();
  // No operation bar is ever made, so the match list is the topmost bar.
  bar->SetSizeClamped(width, height);
  // MoveTo takes the centre. An area from 800 to 1000 with a bar 40 high puts it at x 900 and 20
  // below the area's top.
  bar->MoveTo(area.left + width / 2, area.top + static_cast<int32_t>(height * 0.5));
  bar->Refresh();
  bar->Layout();
  bar->Activate();
}

void SubSystem::RefreshMatchList() {
  if (MatchListBar* bar = GetMatchListBar()) bar->ResumeClock();
}

// True means the code belongs to the match list, even when no bar exists to act on it; false
// leaves the event to the caller.
bool SubSystem::HandleMatchEvent(const EventRecord& record) {
  switch (record.code) {
    case kMatchListRebuild:
      if (MatchListBar* bar = GetMatchListBar()) bar->RebuildList();
      return true;
    case kMatchListStartClock:
      if (MatchListBar* bar = GetMatchListBar()) bar->StartClock();
      return true;
    case kMatchListStopClock:
      if (MatchListBar* bar = GetMatchListBar()) bar->StopClock();
      return true;
    case kMatchListSignUpCount:
      if (MatchListBar* bar = GetMatchListBar()) bar->ShowSignUpCount(static_cast<int32_t>(record.param));
      return true;
    // Goes to the host instead of the bar, so the request is made even without a bar.
    case kMatchListOwnDetails: {
      GameFrame* frame = Frame();
      if (frame != nullptr && frame->GetHost() != nullptr) {
        frame->GetHost()->RequestMatchPlayerDetails(static_cast<int32_t>(record.param));
      }
      return true;
    }
    default:
      return false;
  }
}
