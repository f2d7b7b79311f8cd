/*
 * Copies the notices in their order without the password one, and leaves the caller's list as it
 * was.
 */
#include "engine/file/import_notices.h"

namespace engine {

std::vector<std::string> drop_password_notice(const std::vector<std::string>& notices) {
  std::vector<std::string> shown;
  shown.reserve(notices.size());
  for (const std::string& notice : notices)
    if (notice != kPasswordDroppedNotice) shown.push_back(notice);
  return shown;
}

}  // namespace engine
