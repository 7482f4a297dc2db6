// SPDX-License-Identifier: MIT
// lumbo4 in the browser: the same program, on the web backend.
#include "platform/web/web_backend.h"
#include "shell/program.h"
#include "speech/speech_sink.h"

int main() {
    apply_page_options();
    use_web_backend();
    ReadAloud aloud;
    run_program();
    return 0;
}
