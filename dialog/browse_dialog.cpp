#include "dialog/browse_dialog.h"

#include <algorithm>

#include "controls/controls.h"
#include "dialog/covered_screen.h"
#include "dialog/file_dialog.h"
#include "platform/graphics_services.h"
#include "preview/chart.h"
#include "text/order.h"

namespace dialog {
namespace {

const std::string kUp = "../";
// How long a file may take to read before the panel says it is being read; until then the last
// panel stays, so that a name read at once shows no flash of text.
constexpr double kPatienceSeconds = 0.1;

bool IsFolder(const std::string& entry) { return !entry.empty() && entry.back() == '/'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The folder above folder ("a/b/" -> "a/"); "" above the root's own.
std::string Parent(const std::string& folder) {
  if (folder.size() < 2) return {};
  const auto slash = folder.rfind('/', folder.size() - 2);
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

// The browser for one call of BrowseDialog; every frame draws into its image.
class Browser {
 public:
  Browser(const std::string& title, const std::string& actionCaption, const std::string& root,
          preview::PreviewLoader& loader, BrowsePlace& place, platform::Image& image)
      : title_(title),
        action_(actionCaption),
        root_(root),
        loader_(loader),
        place_(place),
        image_(image) {
    if (place_.folder.find("../") != std::string::npos ||
        !platform::IsDirectory(root_ + place_.folder)) {
      place_ = {};
    }
    Open(place_.chosen);
  }

  // One frame of the dialog: list, field, panel, buttons, into the image. True once it is done.
  bool Frame(const platform::KeyCode& key);
  const Browsed& Result() const { return result_; }

 private:
  // Lists the place's folder anew, marking entry when it is there.
  void Open(const std::string& entry);
  controls::BrowseListOutcome List(const platform::KeyCode& key);
  void Go(const std::string& folder);
  void Act(const std::string& target);
  void Field(const controls::BrowseListOutcome& outcome, const platform::KeyCode& key);
  void Panel();
  // What the text stands for: the marked entry when the text begins it, else the text itself.
  std::string Target() const;
  void DrawBackground();

  const std::string& title_;
  const std::string& action_;
  const std::string& root_;
  preview::PreviewLoader& loader_;
  BrowsePlace& place_;
  platform::Image& image_;
  std::vector<std::string> entries_;
  controls::BrowseListState list_;
  std::string text_;
  bool nameFromList_ = false;  // the text is a name the list gave, not one typed
  std::string panelTarget_;
  bool panelStale_ = true;  // the panel must be drawn for its target
  bool panelDone_ = false;
  double askedAt_ = 0.0;
  bool done_ = false;
  bool opened_ = false;  // a folder was listed in this frame
  Browsed result_;
};

void Browser::Open(const std::string& entry) {
  entries_ = BrowseEntries(root_ + place_.folder, place_.folder.empty());
  const bool held = list_.grab != controls::BrowseListState::Grab::kNone;
  list_ = {};
  // A press that chose a folder goes on in the folder it opened; it must not choose there too.
  if (held) list_.grab = controls::BrowseListState::Grab::kSpent;
  opened_ = true;
  text_.clear();
  nameFromList_ = false;
  // The name come back to (a folder left, the last choice) is marked and named, as if chosen.
  const auto at = std::find(entries_.begin(), entries_.end(), entry);
  if (!entry.empty() && at != entries_.end()) {
    list_.mark = static_cast<int>(at - entries_.begin());
    list_.revealMark = true;
    text_ = entry;
    nameFromList_ = true;
  }
  panelStale_ = true;
  DrawBackground();
}

void Browser::Go(const std::string& folder) {
  if (folder == kUp) {
    if (place_.folder.empty()) return;
    const std::string left = place_.folder.substr(Parent(place_.folder).size());
    place_.folder = Parent(place_.folder);
    Open(left);
    return;
  }
  // Below the root only, and only where there is a folder.
  if (folder.find("../") != std::string::npos || folder.front() == '/' ||
      !platform::IsDirectory(root_ + place_.folder + folder)) {
    return;
  }
  place_.folder += folder;
  Open({});
}

void Browser::Act(const std::string& target) {
  if (IsFolder(target)) {
    Go(target);
    return;
  }
  done_ = true;
  result_.name = target.empty() ? std::string() : place_.folder + target;
  if (!target.empty()) place_.chosen = target;
}

std::string Browser::Target() const {
  if (text_.empty()) return {};
  if (list_.mark >= 0 && StartsWithCaseAside(entries_[static_cast<std::size_t>(list_.mark)], text_))
    return entries_[static_cast<std::size_t>(list_.mark)];
  return text_;
}

void Browser::Field(const controls::BrowseListOutcome& outcome, const platform::KeyCode& key) {
  std::string given = text_;
  if (outcome.held >= 0 || outcome.keyed) {
    given = entries_[static_cast<std::size_t>(outcome.keyed ? list_.mark : outcome.held)];
    nameFromList_ = true;
  }
  // The close box ends the dialog; it is no letter of the name.
  const platform::KeyCode typed = key == platform::kCloseKey ? platform::KeyCode() : key;
  // A name the list gave is replaced by what is typed next, as a search begins anew; the keys
  // that edit keep it.
  const bool letter =
      typed.size() == 1 && static_cast<unsigned char>(typed[0]) >= 0x20 && typed[0] != '\x7f';
  if (nameFromList_ && letter) given.clear();
  if (!typed.empty() && outcome.held < 0 && !outcome.keyed) nameFromList_ = false;
  text_ = controls::TextField(image_, 10, 350, 400, 20, kDialogX, kDialogY, given, typed);
  if (text_ == given || text_.empty()) return;
  // Typing brings the name it begins into view: the name itself, else the marked one while the
  // text still begins it, else the first that it begins.
  const auto exact = std::find(entries_.begin(), entries_.end(), text_);
  int mark = list_.mark;
  if (exact != entries_.end()) {
    mark = static_cast<int>(exact - entries_.begin());
  } else if (mark < 0 || !StartsWithCaseAside(entries_[static_cast<std::size_t>(mark)], text_)) {
    const auto first = std::find_if(entries_.begin(), entries_.end(), [&](const std::string& e) {
      return StartsWithCaseAside(e, text_);
    });
    mark = first == entries_.end() ? -1 : static_cast<int>(first - entries_.begin());
  }
  list_.mark = mark;
  list_.revealMark = true;
}

void Browser::Panel() {
  const std::string target = Target();
  platform::GraphicsServices& services = platform::Services();
  double patience = 0.0;
  if (target != panelTarget_ || panelStale_) {
    panelTarget_ = target;
    panelStale_ = false;
    panelDone_ = false;
    askedAt_ = services.Seconds();
    if (!target.empty() && !IsFolder(target)) {
      loader_.Ask(root_ + place_.folder + target);
      patience = services.WorkPatience();
    }
  }
  if (panelDone_) return;
  panelDone_ = true;
  if (target.empty()) {
    preview::DrawPanel(image_, 320, 30, 270, 300, nullptr);
  } else if (target == kUp) {
    preview::DrawPanel(image_, 320, 30, 270, 300, nullptr, {preview::kParentCaption});
  } else if (IsFolder(target)) {
    preview::DrawPanel(image_, 320, 30, 270, 300, nullptr, {preview::kFolderCaption, target});
  } else if (const auto shown = loader_.Ready(patience)) {
    preview::DrawPanel(image_, 320, 30, 270, 300, shown.get());
  } else {
    panelDone_ = false;
    if (services.Seconds() >= askedAt_ + kPatienceSeconds) {
      preview::DrawPanel(image_, 320, 30, 270, 300, nullptr, {preview::kReadingCaption});
    } else {
      services.ChangeDueAt(askedAt_ + kPatienceSeconds);
    }
  }
}

void Browser::DrawBackground() {
  // The title's rows only: the controls paint their own rectangles in every frame.
  platform::DrawFilledBox(image_, {1, 1}, {kDialogWidth - 2, 28}, platform::kBlack);
  platform::DrawBox(image_, {0, 0}, {kDialogWidth - 1, kDialogHeight - 1}, platform::kLightGrey);
  std::string caption = title_;
  if (!place_.folder.empty()) {
    // The end of a deep place is what tells where one is.
    constexpr std::size_t kColumns = 64;
    std::string where = place_.folder;
    if (title_.size() + 2 + where.size() > kColumns && title_.size() + 3 < kColumns) {
      where = preview::kEllipsis + where.substr(where.size() - (kColumns - title_.size() - 3));
    }
    caption += ": " + where;
  }
  platform::DrawText(image_, 2, 2, caption);
  platform::DrawFilledCircle(image_, {kDialogWidth - 1, 0}, 70, platform::kLightRed);
}

controls::BrowseListOutcome Browser::List(const platform::KeyCode& key) {
  return controls::BrowseList(image_, 10, 30, 300, 300, kDialogX, kDialogY, entries_, list_, key);
}

bool Browser::Frame(const platform::KeyCode& key) {
  opened_ = false;
  const controls::BrowseListOutcome outcome = List(key);
  const bool folderPressed = outcome.held >= 0 && outcome.pressed &&
                             IsFolder(entries_[static_cast<std::size_t>(outcome.held)]);
  if (folderPressed) Go(entries_[static_cast<std::size_t>(outcome.held)]);
  // What the frame changed is drawn in it: the folder opened, the name typing brought into view.
  if (opened_) List({});
  Field(opened_ ? controls::BrowseListOutcome{} : outcome, key);
  if (list_.revealMark) List({});
  Panel();
  const bool action =
      controls::PushButton(image_, 500, 350, 80, 16, kDialogX, kDialogY, action_) == 1;
  const bool cancel =
      controls::PushButton(image_, 500, 370, 80, 16, kDialogX, kDialogY, kCancelCaption) == 1;
  if (action || key == platform::kEnterKey || outcome.doubleClick) {
    opened_ = false;
    Act(Target());
    if (opened_) {
      List({});
      Field({}, {});
      Panel();
    }
  }
  if (cancel || key == platform::kEscapeKey || key == platform::kCloseKey) {
    done_ = true;
    result_.name.clear();
  }
  result_.closed = key == platform::kCloseKey;
  return done_;
}

}  // namespace

std::vector<std::string> BrowseEntries(const std::string& folder, bool isRoot) {
  std::vector<std::string> folders, files;
  for (auto& entry : platform::ListFolder(folder)) {
    (entry.folder ? folders : files).push_back(std::move(entry.name));
  }
  auto natural = [](const std::string& a, const std::string& b) { return text::NaturalLess(a, b); };
  std::sort(folders.begin(), folders.end(), natural);
  std::sort(files.begin(), files.end(), natural);
  std::vector<std::string> entries;
  entries.reserve(folders.size() + files.size() + 1);
  if (!isRoot) entries.push_back(kUp);
  for (auto& name : folders) entries.push_back(name + "/");
  for (auto& name : files) entries.push_back(std::move(name));
  return entries;
}

bool StartsWithCaseAside(const std::string& name, const std::string& text) {
  if (text.size() > name.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Lower(name[i]) != Lower(text[i])) return false;
  }
  return true;
}

Browsed BrowseDialog(const std::string& title, const std::string& actionCaption,
                     const std::string& root, preview::PreviewLoader& loader, BrowsePlace& place) {
  platform::GraphicsServices& services = platform::Services();
  platform::Screen& screen = services.GetScreen();
  CoveredScreen covered(screen);
  platform::Image* image = covered.Picture();
  if (image == nullptr) return {};
  loader.Forget();
  Browser browser(title, actionCaption, root, loader, place, *image);
  bool done = false;
  while (!done) {
    const platform::KeyCode key = services.PollKey();
    {
      platform::ScreenLock lock(screen);
      done = browser.Frame(key);
      platform::Blit(screen, kDialogX, kDialogY, *image);
    }
    services.Sleep(1);
  }
  return browser.Result();
}

}  // namespace dialog
