// The three Avery sheet forms over RptLabels.adt. One detail band is one row of labels; the
// objects of the left label read the fields numbered 1, those of the right label the same
// objects moved right over the fields numbered 2. Inches, Times New Roman, sizes in points.
#include "maint/labels/PalletLabels.h"

namespace labels {

namespace {

using report::Element;
using report::Justify;

// Where the objects of the left label stand; one column of the layout table.
struct LabelLayout {
    double fromLeft, fromTop, fromWidth, fromSize;
    double orLeft, orTop, orStep, orWidth, orSize;
    double logoLeft, logoTop;
    double ruleLeft, ruleTop, ruleWidth;
    int ruleLine;
    double toLeft, toTop, toWidth, toSize;
    double coLeft, coTop, coStep, coWidth, coSize;
    double refLeft, refTop, refWidth, refSize;
    double caLeft, caTop, caWidth, caSize;
    double qtyLeft, qtyTop, qtyWidth, qtySize;
};

struct SheetLayout {
    QString name;
    QPageLayout::Orientation orientation;
    double left, top, width, height; // the region
    double bandHeight;
    double slot2Shift;     // 0: one label per row
    double slot2LogoShift; // the picture's own shift
    bool ruleFollowsLabel; // the rule is drawn only for a printed label
    LabelLayout label;
};

QVector<Element> labelElements(const LabelLayout& l, int slot, double shift, double logoShift,
                               bool ruleFollows) {
    const QString n = QString::number(slot);
    const auto field = [&n](const char* stem, int line = 0) {
        return QLatin1String(stem) + n + (line > 0 ? QString::number(line) : QString());
    };
    QVector<Element> out;
    out << report::data(field("FromLbl"), l.fromLeft + shift, l.fromTop, l.fromWidth, l.fromSize,
                        report::Bold);
    for (int line = 1; line <= 5; ++line)
        out << report::data(field("OrAddr", line), l.orLeft + shift, l.orTop + (line - 1) * l.orStep,
                            l.orWidth, l.orSize);
    out << report::picture(field("Logo"), l.logoLeft + logoShift, l.logoTop, 1.0, 1.0);
    Element rule = report::hline(l.ruleLeft + shift, l.ruleTop, l.ruleWidth, l.ruleLine);
    if (ruleFollows) rule.shownWith = field("FromLbl");
    out << rule;
    out << report::data(field("ToLbl"), l.toLeft + shift, l.toTop, l.toWidth, l.toSize, report::Bold);
    for (int line = 1; line <= 7; ++line)
        out << report::data(field("CoAddr", line), l.coLeft + shift, l.coTop + (line - 1) * l.coStep,
                            l.coWidth, l.coSize, report::Bold);
    out << report::data(field("RefNo"), l.refLeft + shift, l.refTop, l.refWidth, l.refSize);
    out << report::data(field("CaName"), l.caLeft + shift, l.caTop, l.caWidth, l.caSize);
    out << report::data(field("Qty"), l.qtyLeft + shift, l.qtyTop, l.qtyWidth, l.qtySize, report::Plain,
                        Justify::Right);
    return out;
}

report::Form makeForm(const SheetLayout& s) {
    report::Form form;
    form.name = s.name;
    form.title = QStringLiteral("Pallet Labels");
    form.pageSize = QPageSize::Letter;
    form.orientation = s.orientation;
    form.face = QStringLiteral("Times New Roman");
    report::Band band;
    band.kind = report::BandKind::Detail;
    band.height = s.bandHeight;
    band.elements = labelElements(s.label, 1, 0, 0, s.ruleFollowsLabel);
    if (s.slot2Shift > 0)
        band.elements += labelElements(s.label, 2, s.slot2Shift, s.slot2LogoShift, s.ruleFollowsLabel);
    report::Region region{s.left, s.top, s.width, s.height, {band}};
    form.regions << region;
    return form;
}

QVector<report::Form> buildForms() {
    // clang-format off
    //                      name                        orientation             region: left, top, width, height
    //                      band height, right label's shift, its picture's shift, rule only for a printed label
    const SheetLayout lbl5164{QStringLiteral("Lbl5164"), QPageLayout::Portrait, 0.15, 0.55, 8.2, 10.22,
                              3.35, 4.2, 4.15, true,
        {0.1, 0.0,  0.4,  10,       // From: left, top, width, size
         0.5, 0.0,  0.2,  2.4, 11,  // origin lines: left, first top, step, width, size
         2.9, 0.0,                  // logo: left, top
         0.1, 1.3,  3.75, 2,        // rule: left, top, width, line width
         0.1, 1.4,  0.3,  10,       // To:
         0.4, 1.4,  0.2,  3.5, 12,  // consignee lines
         0.1, 2.9,  3.8,  10,       // reference
         0.1, 3.05, 2.8,  10,       // carrier
         3.0, 3.05, 0.9,  10}};     // quantity
    const SheetLayout lbl5165{QStringLiteral("Lbl5165"), QPageLayout::Landscape, 0.5, 0.6, 10.0, 7.1,
                              6.8, 0, 0, false,
        {0.1, 0.2,  0.8,  14,
         1.0, 0.2,  0.3,  7.8, 16,
         8.9, 0.2,
         0.1, 1.9,  9.8,  8,
         0.1, 2.3,  0.6,  14,
         0.8, 2.1,  0.5,  9.2, 32,
         0.1, 5.8,  9.9,  26,
         0.1, 6.2,  6.6,  26,
         6.7, 6.2,  3.3,  26}};
    const SheetLayout lbl5168{QStringLiteral("Lbl5168"), QPageLayout::Landscape, 0.5, 0.6, 10.0, 7.8,
                              3.9, 5.0, 5.0, true,
        {0.3, 0.1,  0.5,  10,
         0.8, 0.1,  0.2,  3.1, 12,
         3.9, 0.1,
         0.3, 1.2,  4.6,  4,
         0.3, 1.35, 0.4,  10,
         0.7, 1.3,  0.2,  4.2, 14,
         0.3, 2.8,  4.6,  12,
         0.3, 3.0,  3.5,  12,
         3.8, 3.0,  1.1,  12}};
    // clang-format on
    return {makeForm(lbl5164), makeForm(lbl5165), makeForm(lbl5168)};
}

} // namespace

const QVector<report::Form>& labelForms() {
    static const QVector<report::Form> forms = buildForms();
    return forms;
}

const report::Form& labelForm(int style) {
    return labelForms().at(style >= 0 && style < 3 ? style : 0);
}

} // namespace labels
