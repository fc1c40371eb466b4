// Settings files of any content: reading every key must not crash, and a
// written key must read back as written while the rest of the file keeps its
// values.
#include "settings/ini_file.h"
#include "settings/settings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IniFile ini = IniFile::from_bytes(bytes);
    const Settings before = read_settings(ini);
    (void)before.serial_device();
    (void)before.baud_rate();
    (void)before.user_step_units();
    (void)before.initial_step_selection();
    (void)before.receiver_info_lines();

    if (ini.to_bytes() != bytes) {
        std::abort(); // an untouched file is written back byte for byte
    }
    save_window_and_volumes(ini, 1, 2, 3, {4, 5, 760, 667, false});
    const IniFile again = IniFile::from_bytes(ini.to_bytes());
    const Settings after = read_settings(again);
    if (after.realtime != 1 || after.playback != 2 || after.squelch != 3 || after.hpos != 4 ||
        after.vpos != 5 || after.hdim != 760 || after.vdim != 667 || after.maxi != 0) {
        std::abort();
    }
    if (after.model != before.model || after.com_port != before.com_port || after.br != before.br) {
        std::abort(); // keys that were not written keep their values
    }
    return 0;
}
