// File renderers: a document written as PDF, HTML, RTF or plain text.
#pragma once

#include "platform/report/Document.h"

#include <QString>

namespace report {

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual QString name() const = 0;       // as offered to the user: "Adobe Acrobat (PDF)"
    virtual QString extensions() const = 0; // file dialog patterns: "*.pdf"
    // Writes every page of the document to the file (overwritten if present); raises
    // ReportError when the file cannot be written.
    virtual void write(const Document& doc, const QString& path) const = 0;
    // The file dialog filter line: name + " (" + extensions + ")".
    QString filter() const;
};

// Document information of PDF files.
struct PdfInfo {
    QString title; // empty: the form's title
    QString author;
    QString creator;
    QString producer;
};

class PdfRenderer : public Renderer {
public:
    PdfInfo info;
    QString name() const override { return QStringLiteral("Adobe Acrobat (PDF)"); }
    QString extensions() const override { return QStringLiteral("*.pdf"); }
    void write(const Document& doc, const QString& path) const override;
};

// Each page as a box of the page's size with its texts, lines and pictures placed absolutely.
class HtmlRenderer : public Renderer {
public:
    QString name() const override { return QStringLiteral("Web Page (HTML)"); }
    QString extensions() const override { return QStringLiteral("*.html;*.htm"); }
    void write(const Document& doc, const QString& path) const override;
    QString render(const Document& doc) const;
};

// Each page's texts and pictures in frames placed on the page, lines as drawing objects.
class RtfRenderer : public Renderer {
public:
    QString name() const override { return QStringLiteral("Rich Text Format (RTF)"); }
    QString extensions() const override { return QStringLiteral("*.rtf"); }
    void write(const Document& doc, const QString& path) const override;
    QByteArray render(const Document& doc) const;
};

// The texts on a grid of characters per inch and lines per inch; pages end with a form feed.
// Where texts smaller than the grid would overlap, the later one moves right; memos are placed
// last and may lengthen a page.
class TextRenderer : public Renderer {
public:
    double charsPerInch = 10;
    double linesPerInch = 6;
    QString name() const override { return QStringLiteral("Plain Text (TXT)"); }
    QString extensions() const override { return QStringLiteral("*.txt"); }
    void write(const Document& doc, const QString& path) const override;
    QString render(const Document& doc) const;
};

// Writes bytes to a file, replacing it; raises ReportError naming the file on failure.
void writeFileOrThrow(const QString& path, const QByteArray& bytes);

// Adds a document information dictionary (title, author, creator, producer) to a finished PDF
// file as an incremental update; raises ReportError when the file is not a PDF it can read.
void setPdfInfo(const QString& path, const PdfInfo& info);

} // namespace report
