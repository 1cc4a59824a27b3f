#pragma once

#include <QDialog>
#include <functional>

#include "reports/ReportLayout.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace calvora {
class Prompter;
}

namespace calvora::reports {

class PageView;

// The modal preview of a laid-out report: one page at a time, zoom (in, out, whole
// page, page width), page navigation, find, print and export (PDF, CSV, HTML, PNG), and
// "Export…" of the rows the report is about (its main data set) to CSV or XLSX.
// File choices and messages go through the Prompter.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(const PreparedReport &report, Prompter &prompter, QWidget *parent = nullptr);

    using PrintFunction = std::function<bool(const PreparedReport &, QString *error)>;
    void setPrintFunction(PrintFunction print);

    int pageCount() const;
    int currentPage() const { return page_; }  // 0-based
    void showPage(int page);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    void fitWholePage();
    void fitPageWidth();
    // Looks for `text` (without regard to case) from the page after the current one,
    // wrapping around; shows the page and marks the matches. False when no page holds it.
    bool findNext(const QString &text);
    // The export buttons: asks for a file name, then writes the format.
    enum class Export { Pdf, Csv, Html, Png };
    bool exportTo(Export format);
    // "Export…": asks for a CSV or XLSX file and writes the report's main data set to it;
    // false when cancelled, not offered or not written (the user was told why).
    bool exportData();
    bool printReport();

    QToolButton *button(const QString &caption) const;
    QLineEdit *findBox() const { return findBox_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateControls();

    const PreparedReport &report_;
    Prompter &prompter_;
    PrintFunction print_;
    PageView *view_;
    QScrollArea *scroll_;
    QSpinBox *pageBox_;
    QLabel *pageCountLabel_;
    QLineEdit *findBox_;
    int page_ = 0;
    double zoom_ = 1.0;
    int findPage_ = -1;
    QString findText_;
    bool fitted_ = false;
};

}  // namespace calvora::reports
