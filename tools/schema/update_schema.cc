// Rewrites the JSON Schema file with the entries the lists of figures give
// (`ninja schema`); a unit test fails while the file and the lists differ.
//
// usage: cairnlog_schema SCHEMA_FILE
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "json/json_schema.h"
#include "platform/whole_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cairnlog_schema SCHEMA_FILE\n");
    return 2;
  }
  const std::string path = argv[1];
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "cairnlog_schema: cannot read %s\n", path.c_str());
    return 1;
  }
  std::string schema;
  try {
    schema = schema_with_figures(text.str());
  } catch (const nlohmann::json::exception& e) {
    std::fprintf(stderr, "cairnlog_schema: %s: %s\n", path.c_str(), e.what());
    return 1;
  }
  if (schema == text.str()) return 0;
  std::string error;
  if (!replace_file_whole(path, schema, error)) {
    std::fprintf(stderr, "cairnlog_schema: cannot write %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  std::printf("rewrote %s\n", path.c_str());
  return 0;
}
