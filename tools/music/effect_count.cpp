/*
 * Walks the order list rather than playing the module, and tallies the effects the library reports
 * in the cells. A pattern listed twice counts twice, in both rows and commands, which keeps perRow
 * a ratio over the song as ordered; jumps and breaks are not followed.
 */
#include "tools/music/effect_count.h"

#include <libopenmpt/libopenmpt.h>

namespace music {

// The module library's own command numbers, the same for every format it reads.
enum : int {
    NoCommand = 0,
    PositionJump = 12,
    SetVolume = 13,
    PatternBreak = 14,
    SetSpeed = 16,
    SetTempo = 17,
    ModExtended = 19,
    S3mExtended = 20
};

EffectCount countEffects(openmpt_module* mod) {
    EffectCount count;
    const int channels = openmpt_module_get_num_channels(mod);
    for (int o = 0; o < openmpt_module_get_num_orders(mod); ++o) {
        int p = openmpt_module_get_order_pattern(mod, o);
        if (p < 0 || p >= openmpt_module_get_num_patterns(mod)) continue;
        for (int r = 0; r < openmpt_module_get_pattern_num_rows(mod, p); ++r) {
            ++count.rows;
            for (int ch = 0; ch < channels; ++ch) {
                int command =
                    openmpt_module_get_pattern_row_channel_command(mod, p, r, ch, OPENMPT_MODULE_COMMAND_EFFECT);
                int param =
                    openmpt_module_get_pattern_row_channel_command(mod, p, r, ch, OPENMPT_MODULE_COMMAND_PARAMETER);
                if (command == NoCommand || command == PositionJump || command == SetVolume ||
                    command == PatternBreak || command == SetSpeed || command == SetTempo)
                    continue;
                ++count.commands;
                // Extended commands hold a sub-command in the parameter's high nibble, so 19 with
                // 0x93 is stored as 19 * 16 + 9 = 313, and 0x95 adds no new kind. For other
                // commands the parameter is ignored.
                count.kinds_.insert(command * 16 + (command == ModExtended || command == S3mExtended ? param >> 4 : 0));
            }
        }
    }
    return count;
}

}  // namespace music
