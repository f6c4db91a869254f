// The story levels and the briefing texts (code page 437 bytes, CR LF after every line).
#include "play/level_setup.h"

// Each row holds the level's picture, its music module and its briefing, in playing order, so
// level 1 is row 0. The same three modules are shared among the eleven rows. Accented letters are
// code page 437 escapes: \x84 and \x94 are the small a and o with two dots, \x8E and \x99 the
// capitals. A hex escape swallows every hex digit after it, so where a letter from a to f follows,
// the literal is split, as in "\x84" "din"; joined up, the d would become part of the escape.
const StoryLevel LevelTable[StoryLevelCount] = {
    {"level1.pcx", "tanssiva.s3m",
     "     - KENTT\x8E 1: KEITTI\x99 osa 1-\r\nKoira on vallannut talon. Joukkio on\r\nkutistettu ja pudotettu keitti\x94\x94n.\r\nKer\x84\x84 murut, v\x84ist\x84 p\x94lypalloja ja\r\netsi ovi. Koira odottaa jossain...\r\n"},
    {"level2.pcx", "dorvanto.s3m",
     "     - KENTT\x8E 2: KEITTI\x99 osa 2-\r\nKeitti\x94 jatkuu. Vihreill\x84 jousilla\r\np\x84\x84see kaapin p\x84\x84lle, jos uskaltaa.\r\nHarhailijat eiv\x84t tied\x84 minne menev\x84t.\r\nEiv\x84t kyll\x84 tied\x84 komentajatkaan.\r\n"},
    {"level3.pcx", "kuivoo.s3m",
     "       - KENTT\x8E 3: Olohuone -\r\nSohva on vuori ja kaukos\x84\x84" "din on\r\nkadonnut jo aikoja sitten.\r\nKiipe\x84 k\x94ysi\x84 pitkin yl\x94s.\r\n"},
    {"level4.pcx", "tanssiva.s3m",
     "       - KENTT\x8E 4: RUOKASALI -\r\nRuokap\x94yt\x84 on pitk\x84 kuin lentokentt\x84.\r\nLiukuhihnat viev\x84t sinne, minne ne\r\nhaluavat, eiv\x84t sinne, minne sin\x84.\r\n"},
    {"level5.pcx", "kuivoo.s3m",
     "       - KENTT\x8E 5: K\x8EYT\x8EV\x8E -\r\nK\x84yt\x84v\x84ll\x84 on kuumaa: punainen\r\npolttaa, kaksi pikseli\x84 riitt\x84\x84.\r\nPystypartio kulkee yl\x94s ja alas\r\neik\x84 ole koskaan my\x94h\x84ss\x84.\r\n"},
    {"level6.pcx", "tanssiva.s3m",
     "      - KENTT\x8E 6: LASTENHUONE -\r\nLastenhuoneessa leikit ovat loppuneet.\r\nVaalea ilma kantaa, kun painovoima\r\npit\x84\x84 kahvitaukoa.\r\n"},
    {"level7.pcx", "dorvanto.s3m",
     "      - KENTT\x8E 7: KYLPYHUONE -\r\nKylpyhuone! Komentajat eiv\x84t osaa\r\nuida. Paitsi ett\x84 osaavat.\r\nSaippuaa ei sy\x94" "d\x84.\r\n"},
    {"level8.pcx", "kuivoo.s3m",
     "      - KENTT\x8E 8: MAKUUHUONE -\r\nS\x84ngyn verhoissa on satiininauhat.\r\nLiukkaasta renkaasta p\x84\x84see yl\x94s,\r\njos osuu kohdalle. \x8El\x84 her\x84t\x84 ket\x84\x84n.\r\n"},
    {"level9.pcx", "tanssiva.s3m",
     "      - KENTT\x8E 9: ETEINEN -\r\nEteisess\x84 on kenki\x84, takkeja ja\r\njokainen vaara, jonka olet t\x84h\x84n\r\nmenness\x84 n\x84hnyt. Kaikki kerralla.\r\n"},
    {"level10.pcx", "dorvanto.s3m",
     "      - KENTT\x8E 10: KELLARI -\r\nKellari on pime\x84 ja t\x84ynn\x84 purkkeja.\r\nHypyt ovat tiukkoja. Haukku kuuluu\r\njo portaista.\r\n"},
    {"level11.pcx", "kuivoo.s3m",
     "  - KENTT\x8E 11: P\x8E\x8E\x99K\x99TTI (Koira) -\r\nT\x84ss\x84 se on: suuri koira itse.\r\nKiipe\x84 sen selk\x84\x84n ja n\x84yt\x84, kuka\r\nt\x84ss\x84 talossa m\x84\x84r\x84\x84.\r\nRapsutus ei auta.\r\n"},
};

// Tells the players that the last one standing wins, which matches playFrame: a Battle ends once
// two of the three player slots are out.
const char* const BattleBriefing = "               - BATTLEPELI -\r\nHeit\x84 kranaatteja toisia kohti.\r\nViimeinen pystyss\x84 voittaa!\r\n";
// A heading with no text under it, closed by CR LF like the other briefings.
const char* const SecretBriefing = "         - SALAINEN HERKKUKOMERO -\r\n";
