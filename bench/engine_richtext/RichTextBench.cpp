// Rich text speed, each figure against the case it should scale from, with
// the ratios printed at the end (medians when repeated):
//   Relayout of a 1000-line chat against 100 lines (about 10 if linear);
//   appending a line to a box full at 1000 lines against an empty box (near
//   1 if the layout is incremental);
//   a frame after a wheel step (pixel cache) against a full frame;
//   a pointer move over a link in a 1000-line box against a 10-line box;
//   a 64 KiB paste into an edit box of at most 8 bytes against a paste of 8
//   characters (near 1: only what fits is taken in).
// Text renders through the cell rasteriser.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/richtext/EditBox.h"
#include "engine/widgets/richtext/RichTextBox.h"
#include "engine/widgets/richtext/RichTextPlatform.h"
#include "tests/engine_richtext/FakeRichTextPlatform.h"
#include "tests/engine_richtext/RichTextRig.h"

namespace {

constexpr int32_t kBoxW = 300;
constexpr int32_t kBoxH = 400;

// A chat line of about 20 characters and a picture; every third line in
// another face.
std::string ChatLine(int i) {
  std::string line = (i % 3 == 0) ? "<face=黑体>" : "";
  line += "玩家" + std::to_string(i % 100) + "：今天的牌打得真不错<z=pic>\n";
  return line;
}

struct Chat {
  RichTextRig rig{800, 600};
  RichTextBox* box = nullptr;
  explicit Chat(int lines, uint32_t style = 0x606) {
    box = new RichTextBox();
    rig.objects->AddObject(box, nullptr);
    box->MoveTo(400, 300);
    box->Create(kBoxW, kBoxH, style, 0);
    box->Activate();
    box->Refresh();
    for (int i = 0; i < lines; ++i) box->InsertText(ChatLine(i).c_str());
    rig.Tick();
  }
};

void BM_Relayout(benchmark::State& state) {
  Chat chat(int(state.range(0)));
  for (auto _ : state) chat.box->Relayout(kBoxW, kBoxH);
}
BENCHMARK(BM_Relayout)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_AppendLine(benchmark::State& state) {
  const bool full = state.range(0) != 0;
  Chat chat(full ? 1000 : 0);
  int i = 0;
  for (auto _ : state) {
    chat.box->InsertText(ChatLine(i++).c_str());
    if (!full) {
      state.PauseTiming();
      chat.box->Clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_AppendLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Draw(benchmark::State& state) {
  const bool wheel = state.range(0) != 0;
  Chat chat(1000);
  chat.box->ScrollTo(chat.box->GetContentTop() + 5000);
  chat.box->Draw(false);
  bool down = true;
  for (auto _ : state) {
    if (wheel) {
      // One wheel step, alternating, then the frame with the cache.
      down ? chat.box->ScrollDown() : chat.box->ScrollUp();
      down = !down;
      chat.box->Draw(true);
    } else {
      chat.box->Draw(false);
    }
  }
}
BENCHMARK(BM_Draw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PointerOverLink(benchmark::State& state) {
  const int lines = int(state.range(0));
  RichTextRig rig(800, 600);
  RichTextBox* box = new RichTextBox();
  rig.objects->AddObject(box, nullptr);
  box->MoveTo(400, 300);
  box->Create(kBoxW, kBoxH, 0x606, 0);
  box->Activate();
  for (int i = 0; i < lines; ++i) box->InsertText((ChatLine(i) + "<url=http://a.cn/" + std::to_string(i) + ">\n").c_str());
  box->ScrollToEnd();
  box->Draw(false);
  // A point on the last link, in scene coordinates.
  RichSegment* link = box->GetFirstSegment();
  for (RichSegment* s = link; s; s = s->next) {
    if (s->flags & kRichLinkFirst) link = s;
  }
  const int32_t x = int32_t(box->GetTextCanvas()->GetLeft()) + link->x + 3 - box->GetScrollX();
  const int32_t y = int32_t(box->GetTextCanvas()->GetTop()) + link->lineTop + 3 - box->GetScrollY();
  bool on = true;
  for (auto _ : state) {
    box->OnMouseMove(x, on ? y : y - 200);  // over the link, then off it
    on = !on;
  }
}
BENCHMARK(BM_PointerOverLink)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PasteIntoBoxOfEight(benchmark::State& state) {
  RichTextRig rig(800, 600);
  FakeRichTextPlatform platform;
  platform.clipboard.assign(size_t(state.range(0)), 'a');
  platform.hasClipboard = true;
  SetRichTextPlatform(&platform);
  EditBox* box = new EditBox();
  rig.objects->AddObject(box, nullptr);
  box->MoveTo(400, 300);
  box->Create(200, 22, 0x2000);
  box->Activate();
  box->SetMaxLength(8);
  for (auto _ : state) {
    box->Clear();
    box->PasteText();
  }
  if (box->GetByteLength() != 8) state.SkipWithError("the box does not hold 8 bytes");
  SetRichTextPlatform(nullptr);
}
BENCHMARK(BM_PasteIntoBoxOfEight)->Arg(8)->Arg(65536)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type == Run::RT_Aggregate && !median) continue;
      std::string name = r.run_name.str();
      (median ? median_ : time_)[name] = r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& m : median_) time_[m.first] = m.second;
    Ratio("Relayout, 1000 lines against 100", "BM_Relayout/1000", "BM_Relayout/100");
    Ratio("append a line, full 1000-line box against empty", "BM_AppendLine/1", "BM_AppendLine/0");
    Ratio("frame after a wheel step (cache) against a full frame", "BM_Draw/1", "BM_Draw/0");
    Ratio("pointer over a link, 1000 lines against 10", "BM_PointerOverLink/1000", "BM_PointerOverLink/10");
    Ratio("paste into an edit box of 8, 64 KiB against 8 characters", "BM_PasteIntoBoxOfEight/65536",
          "BM_PasteIntoBoxOfEight/8");
  }

 private:
  void Ratio(const char* what, const std::string& a, const std::string& b) {
    if (!time_.count(a) || !time_.count(b) || time_[b] == 0) return;
    std::printf("%s: %.2f us against %.2f us, ratio %.2f\n", what, time_[a], time_[b], time_[a] / time_[b]);
  }
  std::map<std::string, double> time_;
  std::map<std::string, double> median_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
