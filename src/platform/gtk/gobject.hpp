#pragma once
// Ownership of GObjects and GLib allocations, with adopting and retaining spelled out.
#include <glib-object.h>

#include <memory>
#include <utility>

namespace platform::gtk {

template <class T>
class Ref {
 public:
  Ref() = default;
  // Takes over a reference that the caller owns (a "transfer full" return value).
  static Ref adopt(T* p) { return Ref(p); }
  // Adds a reference of our own to an object that somebody else owns ("transfer none").
  static Ref retain(T* p) { return Ref(p ? static_cast<T*>(g_object_ref(p)) : nullptr); }

  Ref(const Ref& o) : p_(o.p_ ? static_cast<T*>(g_object_ref(o.p_)) : nullptr) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ref() {
    if (p_) g_object_unref(p_);
  }

  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  explicit Ref(T* p) : p_(p) {}
  T* p_ = nullptr;
};

// A pointer freed with its own free function (boxed types, string vectors).
template <class T, void (*Free)(T*)>
struct FreeWith {
  void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, FreeWith<T, Free>>;
using BytesPtr = Owned<GBytes, g_bytes_unref>;
using StrvPtr = Owned<gchar*, g_strfreev>;

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

// Collects a GError out-parameter: `call(f(..., out.ptr()))`.
class ErrorOut {
 public:
  GError** ptr() { return &e_; }
  ~ErrorOut() {
    if (e_) g_error_free(e_);
  }
  explicit operator bool() const { return e_ != nullptr; }
  const char* message() const { return e_ ? e_->message : ""; }
  const GError* get() const { return e_; }

 private:
  GError* e_ = nullptr;
};

}  // namespace platform::gtk
