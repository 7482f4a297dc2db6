// SPDX-License-Identifier: MIT
#include "web_voice.h"

#include <emscripten.h>

#include <string>

// The page's side lives in LumboSpeech (web/speech.js).
// clang-format off
EM_JS(void, web_say, (const char* utf8), { LumboSpeech.say(UTF8ToString(utf8)); });
EM_JS(void, web_hush, (), { LumboSpeech.hush(); });
EM_JS(void, web_describe, (const char* utf8), { LumboSpeech.describe(UTF8ToString(utf8)); });
// clang-format on

namespace {
class WebVoice final : public Voice {
public:
    void say(std::string_view utf8) override { web_say(std::string(utf8).c_str()); }
    void hush() override { web_hush(); }
    void describe(std::string_view utf8) override { web_describe(std::string(utf8).c_str()); }
};

// Holds no state of its own: the page keeps what was said.
WebVoice the_voice;
}  // namespace

Voice& web_voice() { return the_voice; }
