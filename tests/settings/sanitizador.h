// Whether the tests run under the address sanitizer, which pads memory and
// reserves much address space.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBajoElSanitizador = true;
#elif defined(__has_feature)
constexpr bool kBajoElSanitizador = __has_feature(address_sanitizer);
#else
constexpr bool kBajoElSanitizador = false;
#endif
