#pragma once

// FormulaPtr: a shared, immutable formula. The holder count lives in the
// record and records come from a pool, so a formula cell costs one 8-byte
// pointer and a 40-byte record, with no allocator header or separate control
// block. The count is atomic: a workbook snapshot handed to another thread
// (autosave, background statistics) drops its holds there.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/formula.h"

namespace model {

class FormulaPtr;
template <typename... Args>
FormulaPtr make_formula(Args&&... args);

namespace formula_record {

struct Record {
  Formula formula;
  mutable std::atomic<uint32_t> holders{1};
  uint32_t slab = 0;  // where in the pool the record lives
};

// A new record holding `formula`, with one holder.
const Record* create(Formula&& formula);

// Memory for records taken from the pool ahead of the formulas it is to
// hold, in one trip and with its pages touched, on a thread other than the
// one that will make the records: a reader preparing rows on helper
// threads spares the thread storing them a trip to the pool and a page
// fault for every few formulas. What is not used goes back with it.
class Reserve {
 public:
  Reserve() = default;
  ~Reserve() { release(); }
  Reserve(Reserve&& other) noexcept
      : blocks_(std::move(other.blocks_)), used_(std::exchange(other.used_, 0)) {
    other.blocks_.clear();
  }
  Reserve& operator=(Reserve&& other) noexcept {
    if (this != &other) {
      release();
      blocks_ = std::move(other.blocks_);
      used_ = std::exchange(other.used_, 0);
      other.blocks_.clear();
    }
    return *this;
  }

  // Takes `count` more blocks (fewer when memory runs out).
  void take(size_t count);
  // Gives back the blocks not used.
  void release() noexcept;
  size_t left() const { return blocks_.size() - used_; }

 private:
  friend const Record* create(Formula&& formula, Reserve& reserve);
  struct Block {
    void* memory;
    uint32_t slab;
  };
  std::vector<Block> blocks_;
  size_t used_ = 0;
};

// A new record holding `formula` in the reserve's next block, or in one
// from the pool once the reserve has none left.
const Record* create(Formula&& formula, Reserve& reserve);

// Destroys the record and gives its memory back to the pool.
void destroy(const Record* record) noexcept;
// Pool slabs currently held, to show that freed records are reused.
size_t slab_count();

}  // namespace formula_record

class FormulaPtr {
 public:
  constexpr FormulaPtr() noexcept = default;
  constexpr FormulaPtr(std::nullptr_t) noexcept {}
  FormulaPtr(const FormulaPtr& other) noexcept : record_(other.record_) { hold(); }
  FormulaPtr(FormulaPtr&& other) noexcept : record_(std::exchange(other.record_, nullptr)) {}
  FormulaPtr& operator=(const FormulaPtr& other) noexcept {
    FormulaPtr(other).swap(*this);
    return *this;
  }
  FormulaPtr& operator=(FormulaPtr&& other) noexcept {
    FormulaPtr(std::move(other)).swap(*this);
    return *this;
  }
  ~FormulaPtr() { drop(); }

  const Formula* get() const noexcept { return record_ ? &record_->formula : nullptr; }
  const Formula& operator*() const noexcept { return record_->formula; }
  const Formula* operator->() const noexcept { return &record_->formula; }
  explicit operator bool() const noexcept { return record_ != nullptr; }

  void reset() noexcept { FormulaPtr().swap(*this); }
  void swap(FormulaPtr& other) noexcept { std::swap(record_, other.record_); }
  // How many holders share the record (0 for null).
  uint32_t use_count() const noexcept {
    return record_ ? record_->holders.load(std::memory_order_relaxed) : 0;
  }

  friend bool operator==(const FormulaPtr& a, const FormulaPtr& b) noexcept { return a.record_ == b.record_; }
  friend bool operator==(const FormulaPtr& a, std::nullptr_t) noexcept { return a.record_ == nullptr; }

 private:
  template <typename... Args>
  friend FormulaPtr make_formula(Args&&... args);
  template <typename... Args>
  friend FormulaPtr make_formula_in(formula_record::Reserve& reserve, Args&&... args);
  explicit FormulaPtr(const formula_record::Record* record) noexcept : record_(record) {}

  void hold() const noexcept {
    if (record_) record_->holders.fetch_add(1, std::memory_order_relaxed);
  }
  void drop() noexcept {
    if (record_ && record_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
      formula_record::destroy(record_);
  }

  const formula_record::Record* record_ = nullptr;
};

// The one way to make a FormulaPtr: a new record holding
// Formula(args...).
template <typename... Args>
FormulaPtr make_formula(Args&&... args) {
  return FormulaPtr(formula_record::create(Formula(std::forward<Args>(args)...)));
}

// The same in memory the reserve holds.
template <typename... Args>
FormulaPtr make_formula_in(formula_record::Reserve& reserve, Args&&... args) {
  return FormulaPtr(formula_record::create(Formula(std::forward<Args>(args)...), reserve));
}

}  // namespace model
