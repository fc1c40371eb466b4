#pragma once

#include "stations/ui/list_page.h"

class ClusterSession;
class QTextEdit;
class StationLists;

// The "Spotter" page: the spots of this run (DBGrid5), the node's other
// output in the message pane (RichEdit1) in its colours, and the buttons
// that connect, send and set up.
class SpotterPage : public ListPage {
    Q_OBJECT
public:
    SpotterPage(ClusterSession& session, StationLists& lists, QWidget* parent = nullptr);

    void add_line(const QString& text, int kind);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void show_state();

    ClusterSession& session_;
    QTextEdit* pane_;
    QPushButton* connect_;
    QPushButton* disconnect_;
    QList<QPushButton*> sending_;
    QPushButton* setup_;
};
