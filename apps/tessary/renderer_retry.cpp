/*
 * Runs the window once and, if its renderer failed and another backend may help, a second time.
 */
#include "renderer_retry.h"

namespace tessary {

std::optional<window::RunError> run_with_renderer_retry(const desktop::BackendChoice& backends,
                                                        const WindowRun& run,
                                                        const std::function<bool()>& app_created) {
  std::optional<window::RunError> failure = run();
  if (!failure || !failure->renderer) return failure;
  // app_created is asked after the first run, so it reflects that run.
  if (!desktop::retry_backends(backends, app_created(), failure->message)) return failure;
  return run();
}

}  // namespace tessary
