#include "preview/preview.h"

#include <algorithm>
#include <filesystem>

#include "fontlib/facts.h"
#include "fontlib/names.h"
#include "fontlib/page_choice.h"

namespace preview {
namespace {

Preview Refused(fontlib::Refusal kind, std::string reason) {
  Preview preview;
  preview.refusal = kind;
  preview.reason = std::move(reason);
  return preview;
}

// The page of facts, and the source's form and size where they say them.
void TakeFacts(Preview& preview, const fontlib::FontFacts& facts) {
  preview.page = facts.page;
  preview.pageName = facts.page ? std::string(text::NameOfCodePage(*facts.page)) : std::string();
  if (!facts.form.empty()) preview.form = facts.form;
  if (facts.width > 0 && facts.height > 0) {
    preview.readWidth = facts.width;
    preview.readHeight = facts.height;
  }
}

// The page a font is shown in, by the import's rule; fonts that name no characters by the page
// their file's name says, else 437.
void NamePage(Preview& preview, const fontlib::SourceFont& font, std::optional<int> containerPage,
              const fontlib::PagePlan& plan, const std::string& fileName) {
  if (plan.page) {
    preview.page = plan.page;
  } else if (containerPage) {
    preview.pageName = std::to_string(*containerPage);  // a page not known here
    return;
  } else if (!fontlib::NamesCharacters(font)) {
    preview.page = fontlib::FactsFromName(fileName, font.height).page;
  } else {
    return;  // its letters are in no page known here: its own order
  }
  if (preview.page) preview.pageName = std::string(text::NameOfCodePage(*preview.page));
}

// The page of font's family among the files beside it at path, as the import of its folder
// gives it (fontlib::ChooseFamilyPage): only files whose names make a family with it are read.
std::optional<text::CodePage> FamilyPage(const std::string& path, const fontlib::SourceFont& font) {
  const auto own = fontlib::FamilyOfName(path);
  if (own.family.empty() || font.width > fontlib::kCellWidth) return std::nullopt;
  std::vector<fontlib::SourceFont> others;
  std::vector<fontlib::FamilyFont> family{{&font, own.style}};
  std::error_code error;
  const auto folder = std::filesystem::path(path).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const auto named = fontlib::FamilyOfName(name);
    if (named.family != own.family || name == fontlib::FileNameOf(path)) continue;
    fontlib::ReadOptions options;
    options.rawBySize = fontlib::HasRawEnding(name);
    for (auto& in : fontlib::ReadInputFile(entry.path().string(), options).fonts) {
      if (!in.read.font || !fontlib::ChoosesItsPage(*in.read.font, in.containerPage) ||
          in.read.font->charsetPage != font.charsetPage) {
        continue;
      }
      others.push_back(std::move(*in.read.font));
      others.back().namedPage = fontlib::PageOfName(name);
      family.push_back({nullptr, named.style});
    }
  }
  for (std::size_t i = 1; i < family.size(); ++i) family[i].font = &others[i - 1];
  return fontlib::ChooseFamilyPage(family);
}

}  // namespace

std::optional<std::size_t> FirstChoice(const fontlib::InputRead& read) {
  std::optional<std::size_t> tallest;
  const auto firstPage = read.fonts.empty() ? std::nullopt : read.fonts.front().containerPage;
  for (std::size_t i = 0; i < read.fonts.size(); ++i) {
    const auto& font = read.fonts[i].read.font;
    if (!font) continue;
    if (read.fonts[i].containerPage == firstPage && font->width == 8 && font->readHeight == 16) {
      return i;
    }
    if (!tallest || font->readHeight > read.fonts[*tallest].read.font->readHeight) tallest = i;
  }
  return tallest;
}

Preview PreviewOf(const std::vector<std::uint8_t>& bytes, const std::string& fileName,
                  const FamilyPageOf& familyPage) {
  // As the import reads a file it finds in a folder: a raw table only by its ending.
  fontlib::InputRead read = fontlib::ReadInput(
      bytes, fontlib::ReadOptions{{}, fontlib::kMaxWidth, fontlib::HasRawEnding(fileName)});
  if (!read.error.empty()) return Refused(read.kind, read.error);
  const auto choice = FirstChoice(read);
  if (!choice) {
    if (read.fonts.empty()) return Refused(fontlib::Refusal::kNotAFont, "no font in it");
    return Refused(read.fonts.front().read.kind, read.fonts.front().read.error);
  }
  fontlib::InputFont& in = read.fonts[*choice];
  fontlib::SourceFont source = std::move(*in.read.font);
  source.namedPage = fontlib::PageOfName(fileName);
  const auto plans = fontlib::PlanPages(source, in.containerPage, {}, {});
  fontlib::PagePlan plan = plans.empty() ? fontlib::PagePlan{} : plans.front();
  if (familyPage && fontlib::ChoosesItsPage(source, in.containerPage)) {
    if (const auto page = familyPage(source)) plan = {page, false, {}};
  }
  Preview preview;
  NamePage(preview, source, in.containerPage, plan, fileName);
  if (plan.keptInOrder) {
    source.glyphOf.clear();
    source.ownGlyphAt.clear();
  }
  fontlib::Converted converted = fontlib::Convert(source, plan.page.value_or(text::CodePage::k437));
  const std::size_t rowBytes = static_cast<std::size_t>(fontlib::RowBytes(converted.width));
  // What the chart draws must be what it holds, whatever the converter gave.
  if (converted.height < 1 || converted.height > 16 || converted.width < 1 ||
      converted.width > fontlib::kMaxWidth ||
      converted.glyphTable.size() != 256 * static_cast<std::size_t>(converted.height) * rowBytes) {
    return Refused(fontlib::Refusal::kTooLarge, "glyphs of a size the chart cannot hold");
  }
  if (std::none_of(converted.glyphTable.begin(), converted.glyphTable.end(),
                   [](std::uint8_t row) { return row != 0; })) {
    return Refused(fontlib::Refusal::kBlank, "no glyph of it lands on a code of its page");
  }
  preview.form = source.form;
  preview.ownFile = source.form == "font file";
  preview.width = converted.width;
  preview.readWidth = source.width;
  preview.readHeight = source.readHeight;
  preview.height = converted.height;
  preview.glyphs = std::move(converted.glyphTable);
  preview.fonts = static_cast<int>(read.fonts.size() + read.skipped);
  return preview;
}

Preview ReadPreview(const std::string& path) {
  std::string error;
  const auto bytes = fontlib::ReadInputBytes(path, error);
  if (!bytes) return Refused(fontlib::Refusal::kUnreadable, error);
  Preview preview = PreviewOf(*bytes, fontlib::FileNameOf(path),
                              [&](const auto& font) { return FamilyPage(path, font); });
  preview.fileLength = bytes->size();
  if (preview.ownFile) {
    if (const auto kept = fontlib::ReadFacts(path, *bytes)) TakeFacts(preview, *kept);
  }
  return preview;
}

}  // namespace preview
