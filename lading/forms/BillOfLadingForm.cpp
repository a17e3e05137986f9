// The bill of lading, "Straight Bill of Lading-Short Form": one US Letter page per 12 rows of
// Report.ADT, each with the header, the column headings, 12 detail rows and the foot.
#include "lading/forms/LadingForms.h"

namespace forms {

using namespace report;

namespace {

// Shared by the header's calc element at the top right; the braced page tokens are left for the
// calc element to fill in.
const QString kPageOfPages = QStringLiteral("Page {#page} of {#pages}");

// Declaration of value.
const QString kMemoA = QStringLiteral(
    "Note - Where the rate is dependent on value, shippers are required to state specifically in "
    "writing the declared value of the property.");

// Consignor's signature statement.
const QString kMemoB = QStringLiteral(
    "SUBJECT TO Section 7 of conditions of applicable bill of lading, if this shipment is to be "
    "delivered to the consignee without recourse on the consignor, the consignor shall sign the "
    "following statement."
    "\n\n"
    "The carrier shall not make delivery of the shipment without payment of freight and all other "
    "lawful charges.");

// Contract text.
const QString kMemoC = QStringLiteral(
    "RECEIVED, subject to the classifications and lawfully filed tariffs in effect on the date of "
    "the issue of this Bill of Lading, the property described above in apparent good order, except "
    "as noted (contents and condition of contents of packages unknown), marked, consigned, and "
    "destined as indicated above which said carrier (the word carrier being understood throughout "
    "this contract as meaning any person or corporation in possession of the property under the "
    "contract) agrees to carry to its usual place of delivery at said destination, if on its route, "
    "otherwise to deliver to another carrier on the route to said destination. It is mutually "
    "agreed, as to each carrier of all or any of said property over all or any portion of said route "
    "to destination, and as to each party at any time interested in all or any of said property, "
    "that every service to be performed hereunder shall be subject to all the terms and conditions "
    "of the Uniform Straight Bill of Lading set forth (1) in Uniform Freight Classification in "
    "effect on the date hereof, if this is a rail or a rail-water shipment, or (2) in the applicable "
    "motor carrier classification or tariff if this is a motor carrier shipment."
    "\n\n"
    "Shipper hereby certifies that he is familiar with all the terms and conditions of the said bill "
    "of lading, including those on the back thereof, set forth in the classification or tariff which "
    "governs the transportation of this shipment, and the said terms and conditions are hereby "
    "agreed to by the shipper and accepted for himself and his assigns. Shipper certifies that the "
    "above named materials are properly classified, described, packaged, marked and labeled, and are "
    "in proper condition for transportation according to the applicable regulations of the DOT.");

// Builds the whole bill of lading form by value from literal positions: page settings, field
// formats, four bands and the two regions that place them. Nothing here reads data. The data(...)
// elements only name the Report.ADT fields that are filled in when a project runs over that table.
// The only caller is billOfLadingForm, so this runs once.
Form makeBillOfLading() {
    Form form;
    form.name = QStringLiteral("ReportBOL");
    form.title = QStringLiteral("Straight Bill of Lading-Short Form");
    // Letter portrait is 8.5 wide. The regions start at 0.293 and the full-width rules are 7.9
    // long, so they end at 8.193, about 0.3 from each side.
    form.pageSize = QPageSize::Letter;
    form.orientation = QPageLayout::Portrait;
    form.face = QStringLiteral("Arial");
    // Display patterns by field name. "#" prints units, weight and class as whole numbers. The
    // money pattern groups thousands and keeps two decimals, so a C.O.D. amount of 1234.5 would
    // read 1,234.50.
    form.formats = {
        {QStringLiteral("LaDate"), QStringLiteral("mm/dd/yyyy")},
        {QStringLiteral("DeUnits"), QStringLiteral("#")},
        {QStringLiteral("DeWeight"), QStringLiteral("#")},
        {QStringLiteral("DeClass"), QStringLiteral("#")},
        {QStringLiteral("LaCODAmt"), QStringLiteral("###,###,###.00")},
        {QStringLiteral("LaCODFee"), QStringLiteral("###,###,###.00")},
    };

    // Page header: the title, page count, date and bill number, and the carrier. Below them, a
    // boxed block split by the vertical rule at 3.95, with the consignee (TO) on the left and the
    // shipper (FROM) on the right. Then come the vehicle, hazmat number, route and delivery lines.
    // Each underline sits 0.16 below the top of its field; for example, CoName at 1.16 has its
    // rule at 1.32. LaVehNoLabel and LaRouteLabel are data fields, so those captions come from the
    // row, not from fixed text.
    Band header{BandKind::PageHeader, 3.0096, {
        picture("Logo", -0.0069, 0, 1, 1),
        text("Straight Bill of Lading-Short Form", 1, 0, 5.9, 16, Bold, Justify::Center),
        calc(kPageOfPages, 6.6861, 0.0278, 1.0903, 8, Plain, Justify::Right),
        text("Non-Negotiable", 3.3, 0.225, 1.2, 8, Plain, Justify::Center),
        data("LaDate", 1.5028, 0.333, 0.8788, 12, Bold, Justify::Left),
        data("LaNo", 6.2389, 0.333, 1.4621, 12, Bold, Justify::Left),
        text("Date", 1.2208, 0.4, 0.4, 8, Plain, Justify::Left),
        text("BOL #", 5.7, 0.4, 0.4, 8, Plain, Justify::Left),
        hline(1.5028, 0.53, 0.8472, 2),
        hline(6.2389, 0.53, 1.5, 2),
        data("CaName", 1.6278, 0.6667, 2.9274, 10, Bold, Justify::Left),
        data("CaMessage", 4.5931, 0.6667, 3.1566, 10, Bold, Justify::Right),
        text("Carrier", 1.2347, 0.7, 0.4, 8, Plain, Justify::Left),
        data("CaAddress", 1.6278, 0.84, 6.1274, 9, Bold, Justify::Left),
        hline(1.6278, 0.84, 6.1181, 2),
        rectangle(0, 1, 7.9, 1.9569, 5),
        vline(3.95, 1, 1.18, 2),
        data("OrRef", 6.217, 1.02, 1.615, 9, Bold, Justify::Right),
        data("CoRef", 2.2667, 1.0281, 1.6153, 7, Bold, Justify::Right),
        text("TO:", 0.0403, 1.04, 0.4, 8, Bold, Justify::Left),
        text("FROM:", 4, 1.04, 0.4, 8, Bold, Justify::Left),
        data("CoName", 0.6348, 1.16, 2.9, 9, Bold, Justify::Left),
        data("ShName", 4.595, 1.1693, 2.9, 9, Bold, Justify::Left),
        text("Consignee", 0.04, 1.186, 0.5667, 8, Plain, Justify::Left),
        text("Shipper", 4, 1.186, 0.5667, 8, Plain, Justify::Left),
        hline(0.6348, 1.32, 2.9, 2),
        hline(4.595, 1.32, 2.9, 2),
        data("CoAddr1", 0.635, 1.36, 2.9, 9, Bold, Justify::Left),
        data("ShAddr1", 4.595, 1.36, 2.9, 9, Bold, Justify::Left),
        text("Street", 0.04, 1.3767, 0.5667, 8, Plain, Justify::Left),
        text("Street", 4, 1.3767, 0.5667, 8, Plain, Justify::Left),
        hline(0.635, 1.52, 2.9, 2),
        hline(4.595, 1.52, 2.9, 2),
        data("CoAddr2", 0.635, 1.56, 2.9, 9, Bold, Justify::Left),
        data("ShAddr2", 4.595, 1.56, 2.9, 9, Bold, Justify::Left),
        hline(0.635, 1.72, 2.9, 2),
        hline(4.595, 1.72, 2.9, 2),
        data("CoCity", 0.635, 1.76, 1.7, 9, Bold, Justify::Left),
        data("CoState", 2.365, 1.76, 0.26, 9, Bold, Justify::Center),
        data("CoPostal", 2.655, 1.76, 0.88, 9, Bold, Justify::Left),
        data("ShCity", 4.595, 1.76, 1.7, 9, Bold, Justify::Left),
        data("ShState", 6.325, 1.76, 0.26, 9, Bold, Justify::Center),
        data("ShPostal", 6.615, 1.76, 0.88, 9, Bold, Justify::Left),
        text("Destination", 0.04, 1.7767, 0.5667, 8, Plain, Justify::Left),
        text("Origin", 4, 1.7767, 0.5667, 8, Plain, Justify::Left),
        hline(0.635, 1.92, 1.7, 2),
        hline(2.365, 1.92, 0.26, 2),
        hline(2.655, 1.92, 0.88, 2),
        hline(4.595, 1.92, 1.7, 2),
        hline(6.325, 1.92, 0.26, 2),
        hline(6.615, 1.92, 0.88, 2),
        data("CoCountry", 0.635, 1.96, 2.9, 9, Bold, Justify::Left),
        data("ShCountry", 4.595, 1.96, 2.9, 9, Bold, Justify::Left),
        hline(0.635, 2.12, 2.9, 2),
        hline(4.595, 2.12, 2.9, 2),
        hline(0, 2.17, 7.9, 5),
        data("LaVehNoLabel", 0.04, 2.17, 2.9, 8, Plain, Justify::Left),
        vline(4.7972, 2.17, 0.28, 2),
        text("U.S. DOT Hazmat", 4.837, 2.17, 0.9347, 8, Plain, Justify::Left),
        data("LaVehNoData", 0.635, 2.3, 4.15, 9, Bold, Justify::Left),
        text("Reg. Number", 4.837, 2.3, 0.9347, 8, Plain, Justify::Left),
        data("CaHazmatRegNo", 5.7569, 2.3, 2.09, 9, Bold, Justify::Left),
        hline(0, 2.46, 7.9, 5),
        data("LaRouteLabel", 0.04, 2.46, 2.9, 8, Plain, Justify::Left),
        data("LaRouteData", 0.635, 2.59, 7.2056, 9, Bold, Justify::Left),
        hline(0, 2.75, 7.9, 5),
        data("CoDest", 0.635, 2.77, 7.2056, 9, Bold, Justify::Left),
        text("Deliver To", 0.04, 2.7867, 0.5667, 8, Plain, Justify::Left),
    }, {}};

    Band columns{BandKind::ColumnHeader, 0.2903, {
        rectangle(0, 0, 7.9, 0.3056, 5),
        text("No. Shipping", 0.04, 0, 0.78, 8, Plain, Justify::Center),
        vline(0.85, 0, 0.305, 1),
        text("Haz.", 0.89, 0, 0.4, 8, Plain, Justify::Center),
        vline(1.35, 0, 0.305, 1),
        text("Kind of Packaging, Description of Articles,", 1.39, 0, 4.208, 8, Plain, Justify::Center),
        vline(5.63, 0, 0.305, 1),
        text("Weight (Subject", 5.67, 0, 0.8911, 8, Plain, Justify::Center),
        vline(6.6, 0, 0.305, 1),
        text("Rate or", 6.64, 0, 0.4814, 8, Plain, Justify::Center),
        vline(7.15, 0, 0.305, 1),
        text("Charges", 7.19, 0, 0.6481, 8, Plain, Justify::Center),
        text("Units", 0.04, 0.1236, 0.8, 8, Plain, Justify::Center),
        text("Mat.", 0.89, 0.1236, 0.4, 8, Plain, Justify::Center),
        text("Special Marks and Exceptions", 1.39, 0.1236, 4.208, 8, Plain, Justify::Center),
        text("to Correction)", 5.67, 0.1236, 0.8911, 8, Plain, Justify::Center),
        text("Class", 6.64, 0.1236, 0.4814, 8, Plain, Justify::Center),
    }, {}};

    // The "Charges" column (7.15 to 7.9) has no field.
    Band detail{BandKind::Detail, 0.25, {
        rectangle(0, 0, 7.9, 0.25, 5),
        vline(0.85, 0, 0.25, 1),
        vline(1.35, 0, 0.25, 1),
        vline(5.63, 0, 0.25, 1),
        vline(6.6, 0, 0.25, 1),
        vline(7.15, 0, 0.25, 1),
        data("DeUnits", 0.04, 0.0347, 0.8, 9, Bold, Justify::Center),
        data("DeHazMat", 0.89, 0.0347, 0.4, 9, Bold, Justify::Center),
        data("DeDesc", 1.39, 0.0347, 4.2083, 9, Bold, Justify::Left),
        data("DeWeight", 5.67, 0.0347, 0.891, 9, Bold, Justify::Center),
        data("DeClass", 6.64, 0.0347, 0.481, 9, Bold, Justify::Center),
    }, {}};

    // Foot: C.O.D. amount and fee, remit-to address, charges, declared value, consignor signature,
    // contract text, and the shipper, carrier and consignee sign-off. CODLabel, LaPrepaid and
    // LaCODPrepaid are data fields, so their wording comes from the row. The outer rectangle is
    // 3.75 high and the notice line sits at 3.77, beyond the band's 3.54 but within the foot
    // region's 3.86. The notice text is taken from noticeLine once, when the form is built.
    Band foot{BandKind::PageFooter, 3.54, {
        rectangle(0, 0, 7.9, 3.75, 5),
        vline(5.63, 0, 1.216, 2),
        data("CODLabel", 0.04, 0.01, 1.6667, 10, Bold, Justify::Left),
        text("Total Charges $", 5.67, 0.0625, 0.8194, 8, Plain, Justify::Left),
        vline(4.16, 0.2014, 1.015, 2),
        data("ShRemName", 0.519, 0.2056, 3.533, 9, Bold, Justify::Left),
        data("LaCODAmt", 4.6, 0.2056, 0.9633, 9, Bold, Justify::Right),
        text("Remit To", 0.04, 0.2222, 0.5, 8, Plain, Justify::Left),
        text("Amt. $", 4.2, 0.2222, 0.3472, 8, Plain, Justify::Left),
        hline(5.63, 0.34, 2.27, 2),
        hline(0.519, 0.366, 3.533, 2),
        hline(4.6, 0.366, 0.963, 2),
        data("LaPrepaid", 6.669, 0.3694, 0.9633, 11, Bold, Justify::Center),
        data("ShRemAddr1", 0.519, 0.406, 3.533, 9, Bold, Justify::Left),
        text("Freight Charges", 5.67, 0.4194, 0.8194, 8, Plain, Justify::Left),
        hline(4.16, 0.5, 1.47, 2),
        data("LaCODPrepaid", 4.5444, 0.55, 0.9633, 11, Bold, Justify::Center),
        hline(0.519, 0.566, 3.533, 2),
        text("Fee", 4.2, 0.6, 0.3472, 8, Plain, Justify::Left),
        data("ShRemAddr2", 0.519, 0.606, 3.533, 9, Bold, Justify::Left),
        text("Prepayment Rec'd $", 5.67, 0.65, 1.0278, 8, Plain, Justify::Left),
        hline(0.519, 0.766, 3.533, 2),
        hline(6.7001, 0.794, 1.0972, 2),
        data("ShRemCity", 0.519, 0.806, 2.333, 9, Bold, Justify::Left),
        data("ShRemState", 2.882, 0.806, 0.26, 9, Bold, Justify::Center),
        data("ShRemPostal", 3.172, 0.806, 0.88, 9, Bold, Justify::Left),
        text("Per", 5.67, 0.8778, 0.2292, 8, Plain, Justify::Left),
        data("LaCODFee", 4.6, 0.906, 0.9633, 9, Bold, Justify::Right),
        text("$", 4.2069, 0.9227, 0.2986, 8, Plain, Justify::Right),
        hline(0.519, 0.966, 2.333, 2),
        hline(2.882, 0.966, 0.26, 2),
        hline(3.172, 0.966, 0.88, 2),
        data("ShRemCountry", 0.519, 1.006, 3.533, 9, Bold, Justify::Left),
        hline(5.8945, 1.022, 1.903, 2),
        text("(The signature here acknowledges only the amounts prepaid.)", 5.8945, 1.0444, 1.9653, 5, Plain, Justify::Left),
        hline(4.6, 1.066, 0.963, 2),
        hline(0.519, 1.166, 3.533, 2),
        hline(0, 1.216, 7.9, 5),
        vline(4.5, 1.216, 0.754, 2),
        memo(kMemoB, 4.54, 1.229, 3.2986, 0.3681, 5, Plain, Justify::Left),
        memo(kMemoA, 0.6653, 1.2292, 3.7917, 0.2222, 6, Plain, Justify::Left),
        text("Declaration", 0.04, 1.23, 0.5764, 8, Plain, Justify::Left),
        text("The agreed or declared value of the property is hereby specifically stated by the shipper to be not exceeding", 0.1237, 1.4722, 4.2014, 6, Plain, Justify::Left),
        data("SigOfConsignor", 4.762, 1.6773, 3.0814, 9, Bold, Justify::Left),
        data("LaDecVal1", 0.12, 1.68, 1.5, 9, Bold, Justify::Center),
        data("LaDecVal2", 2.05, 1.68, 1.5, 9, Bold, Justify::Center),
        text("Per", 1.7464, 1.694, 0.2292, 8, Plain, Justify::Left),
        text("Per", 4.54, 1.694, 0.2292, 8, Plain, Justify::Left),
        hline(0.1181, 1.837, 1.5, 2),
        hline(2.05, 1.837, 1.5, 2),
        hline(4.762, 1.837, 3.081, 2),
        text("(Signature of Consignor)", 4.762, 1.84, 1, 6, Plain, Justify::Left),
        hline(0, 1.97, 7.9, 5),
        memo(kMemoC, 0.04, 1.983, 7.8, 0.8153, 5, Plain, Justify::Left),
        vline(3.95, 2.6944, 0.706, 1),
        data("ShName", 0.4931, 2.757, 3.2, 9, Bold, Justify::Left),
        data("CaName", 4.5, 2.757, 3.2, 9, Bold, Justify::Left),
        text("Shipper", 0.0519, 2.773, 0.4653, 8, Plain, Justify::Left),
        text("Carrier", 3.99, 2.773, 0.3958, 8, Plain, Justify::Left),
        hline(0.493, 2.933, 3.2, 2),
        hline(4.5, 2.933, 3.2, 2),
        text("Per", 0.0589, 2.964, 0.2292, 8, Plain, Justify::Left),
        text("Per", 3.99, 2.964, 0.2292, 8, Plain, Justify::Left),
        hline(0.493, 3.133, 3.2, 2),
        hline(4.5, 3.133, 3.2, 2),
        text("Date", 3.99, 3.155, 0.2778, 8, Plain, Justify::Left),
        hline(4.5, 3.333, 3.2, 2),
        hline(0, 3.4, 7.9, 5),
        text("Consignee", 0.0519, 3.41, 0.6653, 8, Plain, Justify::Left),
        text("Accepted Without Exception", 0.82, 3.42, 1.2, 7, Plain, Justify::Left),
        text("Accepted With Exceptions Noted", 2.42, 3.42, 1.4, 7, Plain, Justify::Left),
        text("Refused", 4.22, 3.42, 0.5, 7, Plain, Justify::Left),
        square(0.7, 3.43, 0.1, 0.1),
        square(2.3, 3.43, 0.1, 0.1),
        square(4.1, 3.43, 0.1, 0.1),
        text("Per", 0.0589, 3.6, 0.2292, 8, Plain, Justify::Left),
        text("Date", 3.99, 3.6, 0.2778, 8, Plain, Justify::Left),
        hline(0.493, 3.72, 3.2, 2),
        hline(4.5, 3.72, 3.2, 2),
        text(noticeLine(), 0, 3.77, 3.9722, 6, Italic, Justify::Left),
    }, {}};

    // Two fixed regions. The first holds the header, column headings and rows, and ends at 6.6408
    // (0.3208 + 6.32). The second holds only the foot and starts just below, at 6.65. In the first
    // region the header (3.0096) and headings (0.2903) leave 3.0201 for rows. That fits 12 rows of
    // 0.25 (3.0) but not 13 (3.25), matching the 12 rows to a page. Changing any of these heights
    // changes how many rows fit.
    form.regions = {
        Region{0.2931, 0.3208, 7.9, 6.32, {header, columns, detail}},
        Region{0.293, 6.65, 7.9, 3.86, {foot}},
    };
    // Moved out into the static in billOfLadingForm.
    return form;
}

} // namespace

// Builds the form on the first call, in a function-local static whose initialisation C++ makes
// thread-safe. Every later call returns a reference to that same object, which lives until the
// program ends and is shared by all callers.
const Form& billOfLadingForm() {
    static const Form form = makeBillOfLading();
    return form;
}

} // namespace forms
