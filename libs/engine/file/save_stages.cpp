/*
 * Holds one observer for the whole process in a function-local static, made on first use; an empty
 * observer makes each notification do nothing.
 */
#include "engine/file/save_stages.h"

#include <utility>

namespace engine {

namespace {

SaveStageObserver& observer_slot() {
  static SaveStageObserver observer;
  return observer;
}

}  // namespace

SaveStageObserver set_save_stage_observer(SaveStageObserver observer) {
  return std::exchange(observer_slot(), std::move(observer));
}

void notify_save_stage(SaveStage stage, std::string_view path) {
  if (const SaveStageObserver& observer = observer_slot()) observer(stage, path);
}

}  // namespace engine
