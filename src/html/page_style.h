// The statistics page's style sheet and its one script, both inlined into
// every page so that it needs nothing beside itself.
#pragma once

#include <string_view>

extern const std::string_view kPageStyle;
// Adds column sorting to the tables of class "sortable"; the page reads the
// same without it.
extern const std::string_view kSortScript;
// The Content-Security-Policy hash of kSortScript ("sha256-" and base64),
// which the page's policy allows as its only script.
extern const std::string_view kSortScriptHash;
