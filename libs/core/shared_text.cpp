#include "core/shared_text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "core/shared_text_rep.h"

namespace core {

namespace {

// Freed blocks of short texts, kept by each thread for its next texts. A
// column of a million computed texts is otherwise a million trips into the
// allocator each way per recalculation, and the allocator hands the memory
// back to the system in between only to fault it in again. A thread keeps
// no more blocks than it has short texts alive (and at most a fixed bound),
// so what is kept shrinks as texts die. Blocks come in three sizes, so
// that any kept block serves any text of its size; a block freed on another
// thread than the one that made it joins that thread's lists. Sanitizer
// builds keep nothing, so that a text read after its release is reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif

constexpr size_t kBlockStep = 16;
constexpr size_t kSmallestBlock = 24;  // with the allocator's own word, 32 bytes
constexpr size_t kBlockSizes = 3;      // 24, 40 and 56 bytes
constexpr size_t kLargestBlock = kSmallestBlock + (kBlockSizes - 1) * kBlockStep;
constexpr int64_t kAlwaysKept = 4096;
constexpr int64_t kMostKept = int64_t(1) << 20;  // at most 56 MiB a thread

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so it stays usable while the thread's other
// objects are destroyed; `closed` then sends every block to the allocator.
struct KeptBlocks {
  FreeBlock* head[kBlockSizes];
  FreeBlock* tail[kBlockSizes];
  int64_t kept;
  int64_t alive;  // short texts made here less those freed here
  bool draining;
  bool closed;
};
constinit thread_local KeptBlocks t_kept{};

FreeBlock* pop_kept(size_t k) {
  FreeBlock* b = t_kept.head[k];
  if (b != nullptr) {
    t_kept.head[k] = b->next;
    if (b->next == nullptr) t_kept.tail[k] = nullptr;
    --t_kept.kept;
  }
  return b;
}

void drain_kept_blocks() {
  for (size_t k = 0; k < kBlockSizes; ++k)
    while (FreeBlock* b = pop_kept(k)) ::operator delete(b);
}

// Gives the thread's kept blocks back when the thread ends.
struct KeptBlocksDrain {
  bool armed = true;
  ~KeptBlocksDrain() {
    t_kept.closed = true;
    drain_kept_blocks();
  }
};

void arm_drain() {
  thread_local KeptBlocksDrain drain;
  t_kept.draining = drain.armed;
}

// The block size index of a text of `bytes`, or kBlockSizes for a text
// allocated at its own size.
size_t block_size_of(size_t bytes) {
  if (bytes > kLargestBlock) return kBlockSizes;
  return bytes <= kSmallestBlock ? 0 : (bytes - kSmallestBlock + kBlockStep - 1) / kBlockStep;
}

void* allocate_rep(size_t bytes) {
  const size_t k = block_size_of(bytes);
  if (!kKeepBlocks || k == kBlockSizes) return ::operator new(bytes);
  ++t_kept.alive;
  if (FreeBlock* b = pop_kept(k)) return b;
  return ::operator new(kSmallestBlock + k * kBlockStep);
}

void free_rep(void* mem, size_t bytes) {
  const size_t k = block_size_of(bytes);
  if (!kKeepBlocks || k == kBlockSizes) {
    ::operator delete(mem);
    return;
  }
  --t_kept.alive;
  const int64_t limit = std::clamp(t_kept.alive, kAlwaysKept, kMostKept);
  if (t_kept.closed || t_kept.kept >= limit) {
    ::operator delete(mem);
    // One more kept block goes too, so that what is kept follows the texts
    // alive down.
    if (t_kept.kept > limit)
      if (FreeBlock* b = pop_kept(k)) ::operator delete(b);
    return;
  }
  if (!t_kept.draining) arm_drain();
  // Blocks are used again in the order they were freed: texts freed along
  // a column are made again along the next one, close in memory.
  auto* b = static_cast<FreeBlock*>(mem);
  b->next = nullptr;
  if (t_kept.tail[k] != nullptr)
    t_kept.tail[k]->next = b;
  else
    t_kept.head[k] = b;
  t_kept.tail[k] = b;
  ++t_kept.kept;
}

}  // namespace

SharedText::Rep* SharedText::Rep::create(const char* text, size_t size) {
  if (size >= UINT32_MAX) throw std::length_error("a text of 4 GiB or more");
  void* mem = allocate_rep(sizeof(Rep) + size + 1);
  Rep* rep = new (mem) Rep;
  rep->count.store(1, std::memory_order_relaxed);
  rep->size = uint32_t(size);
  if (size && text) std::memcpy(rep->chars(), text, size);
  rep->chars()[size] = '\0';
  return rep;
}

void SharedText::Rep::release(Rep* rep) noexcept {
  if (rep == nullptr) return;
  // The last handle needs no atomic update: no other handle is left that
  // could take a copy meanwhile.
  if (rep->count.load(std::memory_order_acquire) != 1 &&
      rep->count.fetch_sub(1, std::memory_order_acq_rel) != 1)
    return;
  const size_t bytes = sizeof(Rep) + rep->size + 1;
  rep->~Rep();
  free_rep(rep, bytes);
}

SharedText::SharedText(std::string_view text) {
  if (!text.empty()) rep_ = Rep::create(text.data(), text.size());
}

SharedText SharedText::allocate(size_t size, char*& chars) {
  SharedText text;
  if (size) {
    text.rep_ = Rep::create(nullptr, size);
    chars = text.rep_->chars();
  }
  return text;
}

SharedText& SharedText::operator=(const SharedText& other) noexcept {
  if (rep_ != other.rep_) {
    other.retain();
    release();
    rep_ = other.rep_;
  }
  return *this;
}

std::string_view SharedText::view() const {
  return rep_ ? std::string_view(rep_->chars(), rep_->size) : std::string_view();
}

const char* SharedText::data() const { return rep_ ? rep_->chars() : ""; }

size_t SharedText::size() const { return rep_ ? rep_->size : 0; }

uint32_t SharedText::use_count() const { return rep_ ? rep_->count.load(std::memory_order_relaxed) : 0; }

void SharedText::retain() const noexcept { Rep::retain(rep_); }

void SharedText::release() noexcept {
  Rep::release(rep_);
  rep_ = nullptr;
}

}  // namespace core
