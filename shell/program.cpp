// SPDX-License-Identifier: MIT
#include "shell/program.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/services.h"

UserName user_name;

void run_program() {
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    int result = graphresult();

    // No graphics: say so on the console and wait for any key.
    if (result != grOk) {
        write_line("Errore grafico: premi INVIO per uscire", 59);
        read_key();
        exit_program(0);
    }

    // Graphics: the white screen, the first name, the title and the menu.
    setgraphmode(2);
    setbkcolor(WHITE);
    set_user_name(user_name, "???");
    show_title();
    run_menu();

    // Shutdown.
    closegraph();
    exit_program(0);
}
