#include "screen/answer_keys.h"

#include "platform/keyboard.h"
#include "platform/services.h"

int read_yes_no() {
    int c;
    do {
        c = upcase(read_key());
        if (c == 0) read_key();
    } while (c != 'N' && c != 'Y');
    return c;
}
