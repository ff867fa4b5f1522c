// SPDX-License-Identifier: MIT
// Form and query texts; see form.h.
#include "web/form.h"

namespace host::web {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(const std::string& s, size_t from, size_t to) {
  std::string out;
  out.reserve(to - from);
  for (size_t i = from; i < to; ++i) {
    char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      if (i + 2 >= to) throw FormError(400, "a form value ends in a broken %-escape");
      int a = HexDigit(s[i + 1]), b = HexDigit(s[i + 2]);
      if (a < 0 || b < 0) throw FormError(400, "a form value holds a broken %-escape");
      out += static_cast<char>(a * 16 + b);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

FormValues ParseForm(const std::string& text) {
  if (text.size() > kMaxFormBytes)
    throw FormError(413, "the form is larger than " + std::to_string(kMaxFormBytes) + " bytes");
  FormValues form;
  size_t fields = 0, pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('&', pos);
    if (end == std::string::npos) end = text.size();
    if (end > pos) {
      if (++fields > kMaxFormFields)
        throw FormError(413, "the form has more than " + std::to_string(kMaxFormFields) + " fields");
      size_t eq = text.find('=', pos);
      if (eq == std::string::npos || eq > end) eq = end;
      std::string name = Decode(text, pos, eq);
      std::string value = eq < end ? Decode(text, eq + 1, end) : std::string();
      if (name.size() > kMaxFieldNameBytes)
        throw FormError(413, "a form field name is longer than " + std::to_string(kMaxFieldNameBytes) + " bytes");
      if (value.size() > kMaxFieldValueBytes)
        throw FormError(413, "the form field '" + name + "' is longer than " +
                                 std::to_string(kMaxFieldValueBytes) + " bytes");
      form.emplace(std::move(name), std::move(value));
    }
    pos = end + 1;
  }
  return form;
}

std::string Value(const FormValues& form, const std::string& name) {
  auto it = form.find(name);
  return it == form.end() ? std::string() : it->second;
}

std::string UrlEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace host::web
