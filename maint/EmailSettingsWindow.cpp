/*
 * Shows one tab of e-mail settings: the sender address and name, the organization, the outgoing
 * SMTP server, and whether that server needs a user name and password. loadData reads each value
 * from a settings row through PathTab, and saveSettings trims the values and writes them back. The
 * password is kept in the system credential store, and its row holds mail::kPasswordMarker instead
 * of the text. m_passwordEdited, m_passwordKnown and m_storedUser carry from load to save what the
 * password field shows and which user name the store holds it under. queryClose offers to save
 * unsaved edits, and keeps the window open when the save fails or the user cancels.
 */
#include "maint/EmailSettingsWindow.h"

#include "common/MailSettings.h"
#include "common/Schema.h"
#include "common/SettingsRows.h"
#include "platform/db/Db.h"
#include "platform/ui/Dialogs.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace keys = schema::settings;

namespace {

// Raw HTML, so it is only appended after the caption text has been escaped; the labels then render
// it as rich text.
const QString kRedStar = QStringLiteral("<span style=\"color:#ff0000\">*</span>");

// Escapes the caption first, so quotes or an ampersand (as in "\"From\" Name") stay plain text
// before the red star markup is added.
QString required(const QString& caption) {
    return caption.toHtmlEscaped() + QLatin1Char(' ') + kRedStar;
}

} // namespace

TFormDefaults::TFormDefaults(QWidget* parent)
    : TMaintForm(QStringLiteral("FormDefaults"), tr("E-mail Default Values"), 130, true, parent) {
    NBook = new QTabWidget(body());
    NBook->setObjectName(QStringLiteral("NBook"));
    NBook->setFocusPolicy(Qt::StrongFocus);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PageEmail"));
    NBook->addTab(page, tr("E-mail"));
    auto* outer = new QVBoxLayout(body());
    outer->addWidget(NBook);

    auto* heading = new QLabel(tr("E-mail Settings"), page);
    heading->setObjectName(QStringLiteral("LblHeading"));
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    heading->setFont(big);
    auto* note = new QLabel(tr("Provide all fields denoted by a ").toHtmlEscaped() + kRedStar, page);
    note->setObjectName(QStringLiteral("LblRequiredNote"));

    // Every text field gets the same 60-character limit and a hint, and reports each text change
    // to FieldChange; during loadData and saveSettings the m_loading flag keeps those changes from
    // counting as edits.
    const auto field = [this, page](const QString& name, const QString& hint) {
        auto* e = new QLineEdit(page);
        e->setObjectName(name);
        e->setMaxLength(60);
        e->setMinimumWidth(360);
        setHint(e, hint);
        connect(e, &QLineEdit::textChanged, this, &TFormDefaults::FieldChange);
        return e;
    };
    EFEMailAddress = field(QStringLiteral("EFEMailAddress"), tr("name@example.com"));
    EFEMailName = field(QStringLiteral("EFEMailName"), tr("John Doe or Jane's Manufacturing"));
    EFEMailOrg = field(QStringLiteral("EFEMailOrg"), tr("Your company's name or organization name. (Optional field)"));
    EFEMailSMTP = field(QStringLiteral("EFEMailSMTP"), tr("Address (URL) of the outgoing SMTP mail server"));

    RGEMailAuth = new QGroupBox(tr("Does your Outgoing Mail Server require authentication?"), page);
    RGEMailAuth->setObjectName(QStringLiteral("RGEMailAuth"));
    setHint(RGEMailAuth, tr("Does your SMTP mail server require authentication?"));
    m_authItems = new QButtonGroup(this);
    auto* items = new QVBoxLayout(RGEMailAuth);
    const QString captions[] = {tr("No authentication is required"),
                                tr("User name and password authentication is required")};
    // The button ids 0 and 1 are the values that authIndex returns and that saveSettings writes to
    // the kEmailAuth row.
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(captions[i], RGEMailAuth);
        b->setObjectName(QStringLiteral("RGEMailAuthItem%1").arg(i));
        setHint(b, RGEMailAuth->toolTip());
        m_authItems->addButton(b, i);
        items->addWidget(b);
    }
    // Clicking either item counts as an edit, just as typing in a text field does.
    connect(m_authItems, &QButtonGroup::idClicked, this, &TFormDefaults::FieldChange);

    EFEMailAuthName = field(QStringLiteral("EFEMailAuthName"), tr("Log on user name for authentication"));
    EFEMailAuthPswd = field(QStringLiteral("EFEMailAuthPswd"), tr("Log on authentication password"));
    EFEMailAuthPswd->setEchoMode(QLineEdit::Password);
    // textEdited fires only for the user's own typing, not for setText, so this flag tells
    // saveSettings that an empty field was cleared by the user rather than never filled.
    connect(EFEMailAuthPswd, &QLineEdit::textEdited, this, [this] { m_passwordEdited = true; });

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    int row = 0;
    const auto add = [&](const QString& caption, QWidget* w) {
        auto* l = new QLabel(caption, page);
        l->setBuddy(w);
        grid->addWidget(l, row, 0, Qt::AlignRight);
        grid->addWidget(w, row++, 1, Qt::AlignLeft);
    };
    add(required(tr("Address")), EFEMailAddress);
    add(required(tr("\"From\" Name")), EFEMailName);
    add(tr("Organization Name"), EFEMailOrg);
    add(required(tr("Outgoing Mail Server")), EFEMailSMTP);
    // The group box has no caption of its own and sits in the field column under the server field.
    grid->addWidget(RGEMailAuth, row++, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(tr("If so, please provide the following:"), page), row++, 1);
    add(tr("Authentication User Name"), EFEMailAuthName);
    add(required(tr("Authentication Password")), EFEMailAuthPswd);

    grid->setColumnStretch(2, 1); // the fields stay by their captions
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading);
    layout->addWidget(note);
    layout->addSpacing(8);
    layout->addLayout(grid);
    layout->addStretch(1);

    // The order of the fields.
    QWidget* order[] = {EFEMailAddress, EFEMailName, EFEMailOrg, EFEMailSMTP, m_authItems->button(0),
                        m_authItems->button(1), EFEMailAuthName, EFEMailAuthPswd};
    // Chains the widgets pairwise: eight widgets give seven setTabOrder calls, from the address
    // field through both radio buttons to the password.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

int TFormDefaults::authIndex() const {
    // QButtonGroup returns -1 when neither button is checked, and saveSettings writes that number
    // as it is.
    return m_authItems->checkedId();
}

void TFormDefaults::setAuthIndex(int index) {
    // Any index other than 0 or 1 has no button, so the current selection is left as it is.
    if (QAbstractButton* b = m_authItems->button(index)) b->setChecked(true);
}

void TFormDefaults::FieldChange() {
    if (!m_loading) markChanged();
}

QString TFormDefaults::dataDir() const {
    return Context.DataDir.get();
}

void TFormDefaults::loadData() {
    TMaintForm::loadData();
    m_loading = true;
    // Clears m_loading on every exit, including a DbError thrown by value() part way through the
    // fields.
    const auto guard = qScopeGuard([this] { m_loading = false; });
    // Reads the row for key, creating it with that key's default when it is missing, and returns
    // its Path_Path column; a row that can be neither read nor created aborts the whole load.
    const auto value = [this](const QString& key) {
        if (!PathReadOrCreate(keys::kUser, key, keys::defaultFor(key), *PathTab, true, QDateTime(), QString()))
            throw db::DbError(tr("The setting %1 could not be read or created in %2.").arg(key, schema::kPathFile));
        return PathTab->asString(QStringLiteral("Path_Path"));
    };
    EFEMailAddress->setText(value(keys::kEmailAddress));
    EFEMailName->setText(value(keys::kEmailName));
    EFEMailOrg->setText(value(keys::kEmailOrg));
    EFEMailSMTP->setText(value(keys::kEmailSmtp));
    // Only "1" turns the sign-in on when a bill is e-mailed; any other value shows as off.
    setAuthIndex(value(keys::kEmailAuth).trimmed() == QLatin1String("1") ? 1 : 0);
    EFEMailAuthName->setText(value(keys::kEmailAuthName));
    // The password row is read after the user name, because the credential store is looked up by
    // data folder and user name.
    const QString passwordRow = value(keys::kEmailAuthPswd);
    const QString user = EFEMailAuthName->text();
    // The password state is reset before the row decides it, so nothing from an earlier load or
    // save carries over.
    EFEMailAuthPswd->clear();
    m_passwordKnown = false;
    m_passwordEdited = false;
    m_storedUser.clear();
    // There are three cases: an empty row leaves the field empty with nothing known; a clear-text
    // row is handled here; the marker is looked up in the store below.
    if (!passwordRow.isEmpty() && passwordRow != mail::kPasswordMarker) {
        // A password written in the clear (an older data folder): it moves into the credential
        // store at once; where no store answers, saving replaces it with the marker.
        EFEMailAuthPswd->setText(passwordRow);
        if (mail::storePassword(dataDir(), user, passwordRow) == os::credentials::Status::Found &&
            PathWrite(keys::kUser, keys::kEmailAuthPswd, mail::kPasswordMarker, *PathTab, QDateTime(), QString())) {
            m_passwordKnown = true;
            m_storedUser = user;
        } else {
            m_passwordEdited = true;
        }
    } else if (!passwordRow.isEmpty()) {
        // The marker case: the password is looked up under the user name now in the field; when
        // found, it is shown and that name is remembered for saveSettings.
        const os::credentials::Secret stored = mail::readPassword(dataDir(), user);
        if (stored.status == os::credentials::Status::Found) {
            EFEMailAuthPswd->setText(stored.value);
            m_passwordKnown = true;
            m_storedUser = user;
        } else {
            // The field stays empty with m_passwordKnown and m_passwordEdited false, so a save
            // that leaves it untouched writes nothing to the password row and the marker stays.
            EFEMailAuthPswd->setPlaceholderText(tr("(set; not readable now)"));
        }
    }
    EFEMailAddress->setFocus(); // typing starts in the first field, never on the X button
}

void TFormDefaults::saveSettings() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // m_loading also stays set while saving, so putting the trimmed texts back into the fields
    // further down does not mark the window changed again.
    m_loading = true;
    const auto guard = qScopeGuard([this] {
        m_loading = false;
        QGuiApplication::restoreOverrideCursor();
    });
    NBook->setFocus(); // an edit still open in a field is taken over
    const QString user = EFEMailAuthName->text().trimmed();
    const QString password = EFEMailAuthPswd->text().trimmed();
    std::optional<QString> marker; // nothing: the row keeps its value
    QString warning;
    // The password kept under an earlier user name goes when the name changes.
    if (m_passwordKnown && m_storedUser != user) mail::forgetPassword(dataDir(), m_storedUser);
    // A typed password is stored, and the row gets the marker even if the store refuses it. An
    // empty field that was edited or was showing a stored password forgets the entry and blanks
    // the row. Otherwise marker stays empty and the row is not written.
    if (!password.isEmpty()) {
        if (mail::storePassword(dataDir(), user, password) != os::credentials::Status::Found)
            warning = tr("The password could not be kept in the system's credential store. It will be asked "
                         "for when a bill is e-mailed, and kept until the program ends.");
        marker = mail::kPasswordMarker;
    } else if (m_passwordEdited || m_passwordKnown) {
        mail::forgetPassword(dataDir(), user);
        marker = QString();
    }
    const QList<std::pair<QString, QString>> rows{
        {keys::kEmailAddress, EFEMailAddress->text().trimmed()},
        {keys::kEmailName, EFEMailName->text().trimmed()},
        {keys::kEmailOrg, EFEMailOrg->text().trimmed()},
        {keys::kEmailSmtp, EFEMailSMTP->text().trimmed()},
        {keys::kEmailAuth, QString::number(authIndex())},
        {keys::kEmailAuthName, user},
    };
    // Every row is tried even after one fails; the keys that failed are collected and reported
    // together in a single error at the end.
    QStringList failed;
    for (const auto& [key, text] : rows)
        if (!PathWrite(keys::kUser, key, text, *PathTab, QDateTime(), QString())) failed << key;
    if (marker && !PathWrite(keys::kUser, keys::kEmailAuthPswd, *marker, *PathTab, QDateTime(), QString()))
        failed << keys::kEmailAuthPswd;
    // The fields are set to the trimmed texts, so they show exactly what was written.
    for (QLineEdit* e : {EFEMailAddress, EFEMailName, EFEMailOrg, EFEMailSMTP, EFEMailAuthName, EFEMailAuthPswd})
        e->setText(e->text().trimmed());
    m_passwordEdited = false;
    // The password counts as known only when one was given and the store accepted it without a
    // warning.
    m_passwordKnown = !password.isEmpty() && warning.isEmpty();
    m_storedUser = m_passwordKnown ? user : QString();
    if (!warning.isEmpty()) ui::dialogs().warning(warning);
    // The throw comes after the password state is updated and the warning is shown, so both hold
    // even when some rows failed.
    if (!failed.isEmpty())
        throw db::DbError(tr("These e-mail settings could not be saved in %1: %2.")
                              .arg(schema::kPathFile, failed.join(QStringLiteral(", "))));
}

bool TFormDefaults::queryClose() {
    if (!hasUnsavedChanges()) return true;
    switch (ui::dialogs().confirm(tr("Save Your Changes?"))) {
    case ui::Dialogs::Answer::Yes: {
        bool saved = false;
        // saved becomes true only when saveSettings returns without throwing; a DbError leaves it
        // false and keeps the window open.
        runHandler([this, &saved] {
            saveSettings();
            saved = true;
        });
        if (!saved) return false; // the failure was shown; the edits stay
        break;
    }
    case ui::Dialogs::Answer::No:
        break;
    case ui::Dialogs::Answer::Cancel:
        return false;
    }
    // Reached after Yes with a successful save, or after No; either way the window may close.
    SBSave->setEnabled(false);
    return true;
}
