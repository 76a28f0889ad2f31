#pragma once

#include "configurator/ui/TFRPdoMB.h"
#include "configurator/ui/TFTPdoMB.h"
#include "tests/editors_ui/project_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <ostream>
#include <string>

struct Window {
    const char* name;
    friend void PrintTo(const Window& c, std::ostream* os) { *os << c.name; }
    PdoDirection direction;
    const char* caption;
    const char* panel;
    const char* cancel;
    const char* root;
    const char* table; // as messages name it
};

inline const Window Receive{"Receive", PdoDirection::Receive, "Receive PDOs", "PanelBColor1", "bitbtn2", "RPDO",
                            "receive"};
inline const Window Transmit{"Transmit", PdoDirection::Transmit, "Transmit PDOs", "Panel2", "LbButton1", "TPDO",
                             "transmit"};

// Keys go where the keyboard focus is, as they do from a real keyboard: the first key typed on
// a cell opens its editor, which then has the focus.
inline void type_keys(const std::string& text)
{
    for (char c : text)
        QTest::keyClick(QApplication::focusWidget(), c);
}

// Both windows, built and driven alike; only their checks differ.
class PdoWindow : public ProjectFixture, public testing::WithParamInterface<Window> {
protected:
    std::unique_ptr<PdoTableDialog> dialog = make_dialog();

    // Another window on the same project, as a second tool on the same program folder has.
    std::unique_ptr<PdoTableDialog> make_dialog()
    {
        if (GetParam().direction == PdoDirection::Receive)
            return std::make_unique<TFRPdoMB>(ws, messages);
        return std::make_unique<TFTPdoMB>(ws, messages);
    }

    const std::string& file() const
    {
        return GetParam().direction == PdoDirection::Receive ? ws.RPDOs_File : ws.TPDOs_File;
    }
    const std::string& other_file() const
    {
        return GetParam().direction == PdoDirection::Receive ? ws.TPDOs_File : ws.RPDOs_File;
    }
    std::string root() const { return GetParam().root; }
    std::string other_root() const { return GetParam().direction == PdoDirection::Receive ? "TPDO" : "RPDO"; }
    std::string table() const { return GetParam().table; }
    QTableWidget* grid(PdoTableDialog& d) { return control<QTableWidget>(d, "sgA"); }
    QTableWidget* grid() { return grid(*dialog); }
    std::string cell(int row, int column)
    {
        const QTableWidgetItem* item = grid()->item(row - 1, column);
        return item ? item->text().toStdString() : "";
    }
    // Sets a row's cells as the user would leave them: COB-ID, Dimension, Mnemonic.
    void type_row(int row, const std::string& cob_id, const std::string& dimension, const std::string& mnemonic = "")
    {
        const std::string texts[] = {cob_id, dimension, mnemonic};
        for (int c = 1; c <= 3; ++c) {
            QTableWidgetItem* item = grid()->item(row - 1, c);
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(item->flags() & Qt::ItemIsEditable);
            item->setText(QString::fromStdString(texts[c - 1]));
        }
    }
    void click_ok() { control<QPushButton>(*dialog, "bitbtn1")->click(); }
    void click_cancel() { control<QPushButton>(*dialog, GetParam().cancel)->click(); }

    // Shows the window and makes it the one the keyboard types into.
    void show_active(PdoTableDialog& d)
    {
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
    // Types a row with the keyboard: a click on its COB-ID cell, then each cell's text and Tab.
    void key_in_row(PdoTableDialog& d, int row, const std::string& cob_id, const std::string& dimension,
                    const std::string& mnemonic = "")
    {
        QTableWidget* g = grid(d);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(row - 1, 1)).center());
        for (const std::string& text : {cob_id, dimension, mnemonic}) {
            type_keys(text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    }
    void key_in_row(int row, const std::string& cob_id, const std::string& dimension, const std::string& mnemonic = "")
    {
        key_in_row(*dialog, row, cob_id, dimension, mnemonic);
    }
    void mouse_ok(PdoTableDialog& d) { QTest::mouseClick(control<QPushButton>(d, "bitbtn1"), Qt::LeftButton); }
    void mouse_ok() { mouse_ok(*dialog); }

    std::string rows_file(int count)
    {
        std::string xml = "<" + root() + ">";
        for (int i = 1; i <= count; ++i)
            xml += "<row COB-ID=\"" + std::to_string(0x200 + i) + "\" Dimension=\"8\" Mnemonic=\"m" + std::to_string(i)
                + "\"/>";
        return xml + "</" + root() + ">";
    }
};
