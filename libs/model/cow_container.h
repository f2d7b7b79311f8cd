#pragma once

// CowContainer<C>: a container shared between copies of its holder and copied
// on its first write, used like the container itself. Reads see the shared
// value; every member that can write (non-const begin(), operator[], insert,
// erase...) makes the value private to this holder first, as Cow<T>::mut()
// does. A default holder holds nothing and reads as empty, so copying an
// empty one touches no reference count.
//
// CowOptional<T>: the same for an optional value; holding nothing is "none".
//
// Both name their value's type only in the members a caller uses, so a record
// can hold them with the element records only declared: a source that never
// touches the elements never parses their headers.

#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/cow.h"

namespace model {

namespace cow_detail {

// What a container is indexed by and holds, read off its type alone: asking
// the container itself would need its elements' records. Braced keys and
// elements ({row, col}, {}) take these types.
template <typename C>
struct Shape;
template <typename T, typename A>
struct Shape<std::vector<T, A>> {
  using Key = size_t;
  using Element = T;
};
template <typename K, typename V, typename L, typename A>
struct Shape<std::map<K, V, L, A>> {
  using Key = K;
  using Element = std::pair<const K, V>;
};

}  // namespace cow_detail

template <typename C>
class CowContainer {
 public:
  using Key = typename cow_detail::Shape<C>::Key;
  using Element = typename cow_detail::Shape<C>::Element;

  CowContainer() = default;

  // Replaces the value; other holders keep theirs. ({} empties it through
  // the assignment from an empty holder.)
  template <typename V>
    requires std::is_same_v<std::remove_cvref_t<V>, C>
  CowContainer& operator=(V&& value) {
    p_ = std::make_shared<C>(std::forward<V>(value));
    return *this;
  }
  CowContainer& operator=(std::initializer_list<Element> values) {
    p_ = std::make_shared<C>(values);
    return *this;
  }

  const C& get() const {
    if (p_) return *p_;
    static const C empty;
    return empty;
  }
  C& mut() {
    if (!p_) p_ = std::make_shared<C>();
    return cow_detail::make_private(p_);
  }
  // Passed where the container itself is asked for; the writable one makes
  // the value private first, as mut() does.
  operator const C&() const { return get(); }
  operator C&() { return mut(); }

  bool shares_with(const CowContainer& other) const { return p_ == other.p_; }

  // ---- Reads ----
  bool empty() const { return !p_ || p_->empty(); }
  auto size() const { return get().size(); }
  auto begin() const { return get().begin(); }
  auto end() const { return get().end(); }
  auto cbegin() const { return get().begin(); }
  auto cend() const { return get().end(); }
  auto rbegin() const { return get().rbegin(); }
  auto rend() const { return get().rend(); }
  auto data() const { return get().data(); }
  decltype(auto) front() const { return get().front(); }
  decltype(auto) back() const { return get().back(); }
  template <typename K = Key>
  decltype(auto) operator[](const K& k) const {
    return get()[k];
  }
  template <typename K = Key>
  decltype(auto) at(const K& k) const {
    return get().at(k);
  }
  template <typename K = Key>
  auto find(const K& k) const {
    return get().find(k);
  }
  template <typename K = Key>
  auto count(const K& k) const {
    return get().count(k);
  }
  template <typename K = Key>
  bool contains(const K& k) const {
    return get().contains(k);
  }
  template <typename K = Key>
  auto lower_bound(const K& k) const {
    return get().lower_bound(k);
  }
  template <typename K = Key>
  auto upper_bound(const K& k) const {
    return get().upper_bound(k);
  }

  // ---- Writes: each makes the value private first ----
  auto begin() { return mut().begin(); }
  auto end() { return mut().end(); }
  auto rbegin() { return mut().rbegin(); }
  auto rend() { return mut().rend(); }
  auto data() { return mut().data(); }
  decltype(auto) front() { return mut().front(); }
  decltype(auto) back() { return mut().back(); }
  template <typename K = Key>
  decltype(auto) operator[](K&& k) {
    return mut()[std::forward<K>(k)];
  }
  template <typename K = Key>
  decltype(auto) at(const K& k) {
    return mut().at(k);
  }
  template <typename K = Key>
  auto find(const K& k) {
    return mut().find(k);
  }
  template <typename K = Key>
  auto lower_bound(const K& k) {
    return mut().lower_bound(k);
  }
  template <typename K = Key>
  auto upper_bound(const K& k) {
    return mut().upper_bound(k);
  }
  template <typename V = Element>
  void push_back(V&& value) {
    mut().push_back(std::forward<V>(value));
  }
  template <typename... Args>
  decltype(auto) emplace_back(Args&&... args) {
    return mut().emplace_back(std::forward<Args>(args)...);
  }
  template <typename... Args>
  decltype(auto) emplace(Args&&... args) {
    return mut().emplace(std::forward<Args>(args)...);
  }
  template <typename... Args>
  decltype(auto) try_emplace(Args&&... args) {
    return mut().try_emplace(std::forward<Args>(args)...);
  }
  template <typename... Args>
  decltype(auto) insert_or_assign(Args&&... args) {
    return mut().insert_or_assign(std::forward<Args>(args)...);
  }
  template <typename... Args>
  decltype(auto) insert(Args&&... args) {
    return mut().insert(std::forward<Args>(args)...);
  }
  template <typename P, typename V = Element>
  decltype(auto) insert(P pos, V&& value) {
    return mut().insert(pos, std::forward<V>(value));
  }
  template <typename... Args>
  decltype(auto) erase(Args&&... args) {
    return mut().erase(std::forward<Args>(args)...);
  }
  template <typename... Args>
  void assign(Args&&... args) {
    mut().assign(std::forward<Args>(args)...);
  }
  void pop_back() { mut().pop_back(); }
  template <typename N>
  void reserve(N n) {
    mut().reserve(n);
  }
  template <typename... Args>
  void resize(Args&&... args) {
    mut().resize(std::forward<Args>(args)...);
  }
  // Emptied without copying what another holder still shares.
  void clear() {
    if (p_ && p_.use_count() == 1) {
      p_->clear();
    } else {
      p_.reset();
    }
  }

  friend bool operator==(const CowContainer& a, const CowContainer& b) { return a.get() == b.get(); }
  friend bool operator==(const CowContainer& a, const C& b) { return a.get() == b; }

 private:
  std::shared_ptr<C> p_;
};

template <typename T>
class CowOptional {
 public:
  using value_type = T;

  CowOptional() = default;
  CowOptional(std::nullopt_t) {}  // NOLINT: reads like the optional it stands for

  // Replace the value; other holders keep theirs.
  CowOptional& operator=(std::nullopt_t) {
    p_.reset();
    return *this;
  }
  CowOptional& operator=(T value) {
    p_ = std::make_shared<T>(std::move(value));
    return *this;
  }
  template <typename O>
    requires std::is_same_v<std::remove_cvref_t<O>, std::optional<T>>
  CowOptional& operator=(O&& value) {
    if (value) {
      p_ = std::make_shared<T>(*std::forward<O>(value));
    } else {
      p_.reset();
    }
    return *this;
  }
  template <typename... Args>
  T& emplace(Args&&... args) {
    p_ = std::make_shared<T>(std::forward<Args>(args)...);
    return *p_;
  }
  void reset() { p_.reset(); }

  bool has_value() const { return p_ != nullptr; }
  explicit operator bool() const { return p_ != nullptr; }
  // The value, or null when there is none.
  const T* get() const { return p_.get(); }
  const T& operator*() const { return *p_; }
  const T* operator->() const { return p_.get(); }
  const T& value() const {
    if (!p_) throw std::bad_optional_access();
    return *p_;
  }
  template <typename U>
  T value_or(U&& fallback) const {
    return p_ ? *p_ : static_cast<T>(std::forward<U>(fallback));
  }
  // A template, so that the optional is spelled out only where it is asked for.
  template <typename O>
    requires std::is_same_v<O, std::optional<T>>
  operator O() const {
    return p_ ? O(*p_) : O();
  }

  // Writable access, private to this holder (a default value when none).
  T& mut() {
    if (!p_) p_ = std::make_shared<T>();
    return cow_detail::make_private(p_);
  }
  T& operator*() { return mut(); }
  T* operator->() { return &mut(); }
  T& value() {
    if (!p_) throw std::bad_optional_access();
    return mut();
  }

  bool shares_with(const CowOptional& other) const { return p_ == other.p_; }

  friend bool operator==(const CowOptional& a, std::nullopt_t) { return !a.p_; }
  friend bool operator==(const CowOptional& a, const CowOptional& b) {
    if (!a.p_ || !b.p_) return !a.p_ && !b.p_;
    return *a.p_ == *b.p_;
  }
  friend bool operator==(const CowOptional& a, const T& b) { return a.p_ && *a.p_ == b; }

 private:
  std::shared_ptr<T> p_;
};

}  // namespace model
