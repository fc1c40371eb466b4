/*
 * Fills in a broadcast's event editor with the relay and power last saved in the settings'
 * recording section, shows the timer dialog on it, and saves the relay and power chosen once the
 * event was accepted.
 */
#include "timer/ui/record_broadcast.h"

#include "common/prompt.h"
#include "settings/settings_store.h"

namespace {
const QString kSection = QStringLiteral("recording");
} // namespace

bool record_broadcast(StationLists& lists, const ListModel& list, int row, const QString& ip_folder,
                      SettingsStore& settings, Prompt& prompt, TimerDialog::DecoderStart test,
                      std::function<void()> close, QWidget* parent) {
    TimerEditor::Recording last;
    // indexOf gives -1 when the stored text is missing or not in the list; then Recording's
    // defaults stay (relay OFF, radio ON).
    const int relais =
        int(TimerEditor::kRelais.indexOf(settings.text(kSection, QStringLiteral("relais"))));
    const int radio =
        int(TimerEditor::kRadio.indexOf(settings.text(kSection, QStringLiteral("radio"))));
    last.relais = relais >= 0 ? relais : last.relais;
    last.radio = radio >= 0 ? radio : last.radio;
    QString why;
    std::optional<TimerEditor> editor =
        TimerEditor::for_broadcast(lists, list, row, ip_folder, last, &why);
    if (!editor) {
        prompt.task(message(PromptIcon::Warning, QStringLiteral("Nothing to record"), why));
        return false;
    }
    TimerDialog dialog(*editor, std::move(test), std::move(close), parent);
    // An editor still new after the dialog is accepted counts as no event added.
    if (dialog.exec() != QDialog::Accepted || editor->is_new()) {
        return false;
    }
    QString error;
    // The relay and power are saved only after the event itself was saved. A failure here is only
    // a notice, and the result stays true.
    if (!settings.save_texts(
            kSection,
            {{QStringLiteral("relais"), TimerEditor::kRelais.value(editor->relais)},
             {QStringLiteral("radio"), TimerEditor::kRadio.value(editor->radio)}},
            &error)) {
        prompt.notice(message(PromptIcon::Warning,
                              QStringLiteral("The relay and power were not remembered"), error));
    }
    return true;
}
