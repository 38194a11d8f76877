#pragma once
// Which sanitizer the test is built with, under either compiler: GCC defines __SANITIZE_ADDRESS__
// and __SANITIZE_THREAD__, Clang (before 16) answers only through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENDAL_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define QUENDAL_TSAN 1
#endif
#endif
#if !defined(QUENDAL_ASAN) && defined(__SANITIZE_ADDRESS__)
#define QUENDAL_ASAN 1
#endif
#if !defined(QUENDAL_TSAN) && defined(__SANITIZE_THREAD__)
#define QUENDAL_TSAN 1
#endif
#ifndef QUENDAL_ASAN
#define QUENDAL_ASAN 0
#endif
#ifndef QUENDAL_TSAN
#define QUENDAL_TSAN 0
#endif
