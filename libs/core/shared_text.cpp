#include "core/shared_text.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "core/shared_text_rep.h"

namespace core {

SharedText::Rep* SharedText::Rep::create(const char* text, size_t size) {
  if (size >= UINT32_MAX) throw std::length_error("a text of 4 GiB or more");
  void* mem = ::operator new(sizeof(Rep) + size + 1);
  Rep* rep = new (mem) Rep;
  rep->count.store(1, std::memory_order_relaxed);
  rep->size = uint32_t(size);
  if (size && text) std::memcpy(rep->chars(), text, size);
  rep->chars()[size] = '\0';
  return rep;
}

void SharedText::Rep::release(Rep* rep) noexcept {
  if (rep && rep->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    rep->~Rep();
    ::operator delete(rep);
  }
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

SharedText& SharedText::operator=(SharedText&& other) noexcept {
  if (this != &other) {
    release();
    rep_ = other.rep_;
    other.rep_ = nullptr;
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
