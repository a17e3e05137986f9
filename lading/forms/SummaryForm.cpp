// The summary report "RptSummary": the bills of a date range, landscape, counted by bill date.
#include "lading/forms/LadingForms.h"

namespace forms {

using namespace report;

namespace {

// Builds the landscape summary form by value: a title band, underlined column headings, two-line
// detail rows with references under the names, a count for each bill date and a grand count.
Form makeSummary() {
    Form form;
    form.name = QStringLiteral("RptSummary");
    form.title = QStringLiteral("Summary Report");
    form.pageSize = QPageSize::Letter;
    form.orientation = QPageLayout::Landscape;
    form.face = QStringLiteral("Arial");
    form.formats = {
        {QStringLiteral("LaDate"), QStringLiteral("mm/dd/yyyy")},
        {QStringLiteral("StartDate"), QStringLiteral("mm/dd/yyyy")},
        {QStringLiteral("EndDate"), QStringLiteral("mm/dd/yyyy")},
    };

    Band title{BandKind::Title, 0.9, {
        text(QStringLiteral("Summary Report"), 0, 0, 10.1, 18, Plain, Justify::Center),
        calc(QStringLiteral("Date {#date} {#time}"), 0, 0.1, 3, 10, Plain, Justify::Left),
        calc(QStringLiteral("Page {#page} of {#pages}"), 8.9, 0.1, 1.3, 10, Plain, Justify::Right),
        calc(QStringLiteral("{StartDate}  to  {EndDate}"), 3.8, 0.4, 2.6, 10, Plain, Justify::Center),
    }, {}};

    // Bold and Underline are combined as bit flags, so every heading gets both styles.
    const int heading = Bold | Underline;
    Band columns{BandKind::ColumnHeader, 0.2333, {
        text(QStringLiteral("BOL #"), 0, 0, 0.5933, 9, heading, Justify::Left),
        text(QStringLiteral("Date"), 1.4933, 0, 0.6798, 9, heading, Justify::Center),
        text(QStringLiteral("Origin / Reference"), 2.273, 0, 1.9933, 9, heading, Justify::Left),
        text(QStringLiteral("Consignee / Reference"), 4.5101, 0, 1.9933, 9, heading, Justify::Left),
        text(QStringLiteral("Carrier"), 7.1472, 0, 2.7933, 9, heading, Justify::Left),
    }, {}};

    Band detail{BandKind::Detail, 0.4222, {
        data(QStringLiteral("LaNo"), 0, 0, 1.3933, 9, Bold, Justify::Left),
        data(QStringLiteral("LaDate"), 1.4933, 0, 0.6798, 9, Plain, Justify::Center),
        data(QStringLiteral("OrName"), 2.273, 0, 2.1933, 9, Plain, Justify::Left),
        data(QStringLiteral("CoName"), 4.5101, 0, 2.4933, 9, Plain, Justify::Left),
        data(QStringLiteral("CaName"), 7.0916, 0, 3.1321, 9, Plain, Justify::Left),
        data(QStringLiteral("LaOrRef"), 2.8663, 0.15, 1.4438, 9, Plain, Justify::Left),
        data(QStringLiteral("LaCoRef"), 4.8784, 0.15, 1.6438, 9, Plain, Justify::Left),
    }, {}};

    // Group footer keyed on LaDate, the last argument. Its Count line and the rule 0.2 down close
    // each bill date's run of rows, and {#count} shows how many rows that date had.
    Band dateFoot{BandKind::GroupFooter, 0.3, {
        text(QStringLiteral("Count: "), 0.3, 0, 0.5, 10, Plain, Justify::Left),
        calc(QStringLiteral("{#count}"), 0.8, 0, 1, 10, Plain, Justify::Left),
        hline(0, 0.2, 10.3, 1),
    }, QStringLiteral("LaDate")};

    // Summary band after the last row, repeating the Count layout for the whole date range.
    Band total{BandKind::Summary, 0.4, {
        text(QStringLiteral("Count: "), 0.3, 0, 0.5, 10, Plain, Justify::Left),
        calc(QStringLiteral("{#count}"), 0.8, 0, 1, 10, Plain, Justify::Left),
    }, {}};

    // One region, 7.536 high from 0.25 down, so it ends at 7.786 on the 8.5-high landscape page.
    // The notice line in pageElements sits at 7.9, below the region.
    form.regions = {Region{0.4444, 0.25, 10.2917, 7.536, {title, columns, detail, dateFoot, total}}};
    form.pageElements = {text(noticeLine(), 0.5, 7.9, 6.5, 8, Italic, Justify::Left)};
    return form;
}

} // namespace

// Same once-only, thread-safe static as billOfLadingForm; every caller shares this one form.
const Form& summaryForm() {
    static const Form form = makeSummary();
    return form;
}

} // namespace forms
