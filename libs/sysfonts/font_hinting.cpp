/*
 * Builds a fontconfig pattern from the family and style, lets the configuration fill it in, and
 * reads the rendering settings back from it. No font is matched or opened.
 */
#include "sysfonts/font_hinting.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace sysfonts {

Hinting fontconfig_hinting(const std::string& family, const std::string& style) {
  // Fontconfig's configuration is process-wide and not safe for concurrent
  // first use.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  Hinting out;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return out;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!style.empty()) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
  // The configuration's rules must run before the defaults, which fill only what the rules left
  // unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcBool b;
  int i;
  // A setting the pattern lacks keeps the default that Hinting was created with.
  if (FcPatternGetBool(pattern, FC_HINTING, 0, &b) == FcResultMatch) out.hinting = b;
  if (FcPatternGetBool(pattern, FC_AUTOHINT, 0, &b) == FcResultMatch) out.autohint = b;
  if (FcPatternGetBool(pattern, FC_ANTIALIAS, 0, &b) == FcResultMatch) out.antialias = b;
  if (FcPatternGetInteger(pattern, FC_HINT_STYLE, 0, &i) == FcResultMatch) {
    // Any value other than the three named ones counts as full hinting.
    out.style = i == FC_HINT_NONE     ? HintStyle::None
                : i == FC_HINT_SLIGHT ? HintStyle::Slight
                : i == FC_HINT_MEDIUM ? HintStyle::Medium
                                      : HintStyle::Full;
  }
  FcPatternDestroy(pattern);
  return out;
}

}  // namespace sysfonts
