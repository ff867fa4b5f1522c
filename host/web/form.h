// SPDX-License-Identifier: MIT
// Form and query texts of requests (application/x-www-form-urlencoded), read with bounds, and
// texts encoded for a URL.
#ifndef HOST_WEB_FORM_H
#define HOST_WEB_FORM_H

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>

namespace host::web {

// A form or query that breaks one of the bounds below, or whose %-escapes are broken.
// The server answers 413 (too large) or 400 (malformed).
class FormError : public std::runtime_error {
public:
  FormError(int status, const std::string& what) : std::runtime_error(what), status_(status) {}
  int status() const { return status_; }

private:
  int status_;
};

// Bounds of what one request may carry. The longest value a page sends is a note of 105
// characters: at most 315 bytes in UTF-8, 945 %-escaped; the whole client form stays under
// 4 KiB however it is typed.
// The whole body of a form post (the HTTP library refuses a %-encoded body beyond the same).
constexpr size_t kMaxFormBytes = 8 * 1024;
constexpr size_t kMaxFormFields = 32;
constexpr size_t kMaxFieldNameBytes = 32;
constexpr size_t kMaxFieldValueBytes = 1024;  // after decoding
// A CSV file uploaded for import (about 40,000 clients): the file itself.
constexpr size_t kMaxImportBytes = 4 * 1024 * 1024;
// The whole body of the import's upload: the file, its multipart framing and the rest of its
// form, so that a file of exactly kMaxImportBytes is taken.
constexpr size_t kMaxUploadBytes = kMaxImportBytes + 64 * 1024;

using FormValues = std::map<std::string, std::string>;

// Decodes "a=1&b=x+y%21" into {a: "1", b: "x y!"}. A name given twice keeps its first value.
// Throws FormError beyond the bounds or on a broken %-escape.
FormValues ParseForm(const std::string& text);

// The value of `name`, or empty.
std::string Value(const FormValues& form, const std::string& name);

// `text` %-escaped for a query value: every byte except A-Z a-z 0-9 - . _ ~.
std::string UrlEncode(const std::string& text);

}  // namespace host::web

#endif
