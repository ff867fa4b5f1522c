// SPDX-License-Identifier: MIT
// A request and its answer as the web application sees them, apart from any HTTP library.
#ifndef HOST_WEB_HTTP_TYPES_H
#define HOST_WEB_HTTP_TYPES_H

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace host::web {

struct Request {
  std::string method;  // GET, HEAD, POST, ...
  std::string path;    // without the query
  std::string query;   // the text after '?', still %-escaped
  std::string body;
  std::map<std::string, std::string> headers;  // names in lower case; the first of a repeated one
  // The fields of a multipart/form-data body (a file upload) by name, the first of each; empty
  // for any other body.
  std::map<std::string, std::string> parts;

  // The value of header `lower_case_name`, or empty.
  std::string Header(const std::string& lower_case_name) const {
    auto it = headers.find(lower_case_name);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct Response {
  int status = 200;
  std::string content_type = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type

  // The value of header `name` (as set), or empty.
  std::string Header(const std::string& name) const {
    for (const auto& [k, v] : headers)
      if (k == name) return v;
    return "";
  }
};

}  // namespace host::web

#endif
