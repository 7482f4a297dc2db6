// SPDX-License-Identifier: MIT
#include "pages/hidden_page.h"

#include "platform/cp437.h"
#include "platform/graphics.h"

const Quotation HIDDEN_QUOTATIONS[2] = {
    {20, "'Sei in una stanza buia. Un drago di carta ti guarda.'"_cp437,
     "La torre di Brunocorvo, gioco per il calcolatore Astrolabio 48"_cp437},
    {440, "'Quattro in fila non è fortuna, ragazzo: è pazienza.'"_cp437,
     "Il commissario Mezzacapa, nel film \"Il gatto di latta\""_cp437},
};

// Left: artist and album. Right: one such entry, then two split over two
// rows. Centre: two opera recordings, composer, opera and conductor.
const CreditRow CD_CREDITS[5] = {
    {364, "I FRATELLI GRECALE Vento di marzo"_cp437, "VERZINI Rosalba - MALFATTI"_cp437,
     "ZEFIRINI Lune di carta"_cp437},
    {376, "ORCHESTRA CALDERINI Notturni"_cp437, "(Le pagine più belle)"_cp437,
     "TEODORO SCALMANA"_cp437},
    {388, "LUNA TRAVERSO Sette sassi"_cp437, nullptr, "Il giro del molo"_cp437},
    {400, "I CORMORANI Onde lunghe"_cp437, "BARTOLUCCI Il mugnaio - ZANFRETTA"_cp437,
     "CORO DI VALLESCURA"_cp437},
    {412, "MARISA ABETE Canzoni per il tram"_cp437, "(Le pagine più belle)"_cp437,
     "Canti del faro"_cp437},
};

const BodyRow PRIZE_NOTICE[6] = {
    {70, "Bravo!"_cp437, "Hai scoperto la pagina segreta, e hai vinto un"_cp437},
    {95, "frigorifero."_cp437, "Per ritirarlo rivolgiti al programmatore"_cp437},
    {120, "del compilatore  del traduttore"_cp437, "dell'interprete  del"_cp437},
    {145, "sottoprogramma dell'albero di ricerca del file"_cp437, "del PC"_cp437},
    {170, "del professore di STORIA  SACRA"_cp437, "MEDIEVALE dell'Uni-"_cp437},
    {195, "versità di Dosca..."_cp437, nullptr},
};

void show_hidden_page() {
    // The quotations at the top and at the foot, each over its source.
    cleardevice();
    setcolor(BLUE);
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    for (const Quotation& q : HIDDEN_QUOTATIONS) outtextxy(320, q.y, q.text);
    settextstyle(SMALL_FONT, HORIZ_DIR, 5);
    for (const Quotation& q : HIDDEN_QUOTATIONS) outtextxy(320, q.y + 20, q.source);

    // The audio CDs, introduced, then in three columns.
    setcolor(DARKGRAY);
    outtextxy(
        325, 330,
        "Le onde acustiche che hanno contribuito alla realizzazione di questo progetto"_cp437);
    outtextxy(
        325, 345,
        "sono state riprodotte elaborando l'informazione contenuta nei seguenti audio CD:"_cp437);

    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    for (const CreditRow& row : CD_CREDITS) outtextxy(CREDIT_LEFT_X, row.y, row.left);
    settextjustify(RIGHT_TEXT, CENTER_TEXT);
    for (const CreditRow& row : CD_CREDITS) outtextxy(CREDIT_RIGHT_X, row.y, row.right);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    for (const CreditRow& row : CD_CREDITS)
        if (row.centre != nullptr) outtextxy(CREDIT_CENTRE_X, row.y, row.centre);

    // The thanks; the centre column left the justification centred.
    setcolor(LIGHTGRAY);
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    outtextxy(320, 250, "E' doveroso ringraziare Meriv e ZANTO,"_cp437);
    outtextxy(320, 270, "esperti di betatesting estremo."_cp437);

    // The prize, in light red.
    draw_page_body(PRIZE_NOTICE, PRIZE_BODY_STYLE);
}
