#pragma once

#include "channels/channel_editor.h"
#include "stations/ui/list_page.h"

#include <functional>
#include <memory>

struct ChannelRecall;
class ChannelTransfer;
class Prompt;
class QProgressBar;
class StationLists;

// The "Channels" page: the channel table's grid, the transfers to and from
// the receiver with their progress, the store dialog and the channel editor,
// and the channel workbook.
class ChannelsPage : public ListPage {
    Q_OBJECT
public:
    using EditorFactory = ChannelEditor::Factory;

    ChannelsPage(StationLists& lists, ChannelTransfer& transfer, ChannelRecall& recall,
                 EditorFactory make_editor, Prompt& prompt, QWidget* parent = nullptr);

    // The store dialog, filled by fill (nothing to fill: "To Chan").
    void store_to_channel(const QString& caption,
                          const std::function<void(ChannelEditor&)>& fill = {});
    void edit_channel();
    void export_workbook();
    void import_workbook();
    void recall_selected();

private:
    void on_running(bool running, bool hide_grid);
    void show_channel(int id);
    int selected_id() const;

    StationLists& lists_;
    ChannelTransfer& transfer_;
    ChannelRecall& recall_;
    EditorFactory make_editor_;
    Prompt& prompt_;
    QWidget* container_;
    QProgressBar* progress_;
};
