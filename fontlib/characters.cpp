/*
 * Looks up character names and scripts in libunistring and turns its "nothing found" results into
 * empty strings.
 */
#include "fontlib/characters.h"

#include <unictype.h>
#include <uniname.h>

#include <array>

namespace fontlib {

std::string CharacterName(std::uint32_t codePoint) {
  std::array<char, UNINAME_MAX> name{};
  if (codePoint == 0 || unicode_character_name(codePoint, name.data()) == nullptr) return {};
  return name.data();
}

std::string ScriptOfLetter(std::uint32_t codePoint) {
  if (!uc_is_general_category(codePoint, UC_LETTER)) return {};
  const uc_script_t* script = uc_script(codePoint);
  if (script == nullptr) return {};
  const std::string name = script->name;
  // These two values mark characters shared between scripts, so they name no single one.
  return name == "Common" || name == "Inherited" ? std::string() : name;
}

}  // namespace fontlib
