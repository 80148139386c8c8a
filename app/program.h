#pragma once

// The program itself: its start-up, its main loop and what the menu's entries do.

#include <cstdint>
#include <string>

#include "app/data_files.h"

namespace app {

// The menu's entries, which are also the titles and action buttons of their dialogs
// (code page 1251).
inline const std::string kOpenCaption = "\xCE\xF2\xEA\xF0\xFB\xF2\xFC";          // "Открыть"
inline const std::string kSaveCaption = "\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC";  // "Сохранить"

// Runs the dialog of the entry clicked in this frame (1 "Открыть", 2 "Сохранить") and keeps
// the name it returns; nothing else is done with that name. The dialog lists the folder that
// FontDirectory(folders) names at that moment.
void MenuCommands(std::int32_t menuResult, std::string& lastChosenName,
                  const FontFolders& folders = {});

// The whole program: start-up, the frame loop until Escape, the ending. Runs on whatever
// graphics services are installed and returns the exit status. folders name the places
// beyond the working directory where its data may be (app/data_files.h).
int FontpeekMain(const FontFolders& folders = {});

}  // namespace app
