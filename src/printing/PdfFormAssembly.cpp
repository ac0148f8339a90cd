#include "printing/PdfFormAssembly.h"

#include "core/AppError.h"
#include "printing/PdfPageTree.h"

#include <QDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <string>

namespace {

std::string LocalPath(const QString& path)
{
    return QDir::toNativeSeparators(path).toLocal8Bit().toStdString();
}

// The resource name of form page n; no name Qt gives its resources starts
// like this.
std::string FormName(int form)
{
    return "/GananciasForm" + std::to_string(form);
}

// The document's pages, added one after the other to one flat list, hung
// on a balanced tree instead. Nothing is inherited from the root: every
// page already holds its own box and resources.
void BalancePageTree(QPDF& document, const std::vector<QPDFObjectHandle>& pages)
{
    if (pages.size() <= size_t(kPageTreeKids))
        return;
    const PageTreeLayout tree = BalancedPageTree(int(pages.size()));
    QPDFObjectHandle root = document.getRoot().getKey("/Pages");
    std::vector<QPDFObjectHandle> nodes{root};
    for (size_t node = 1; node < tree.nodes.size(); ++node)
        nodes.push_back(document.makeIndirectObject(QPDFObjectHandle::newDictionary()));
    for (size_t node = 0; node < tree.nodes.size(); ++node) {
        const PageTreeNode& treeNode = tree.nodes[node];
        QPDFObjectHandle kids = QPDFObjectHandle::newArray();
        for (const int kid : treeNode.kids)
            kids.appendItem(treeNode.holdsPages ? pages[size_t(kid)] : nodes[size_t(kid)]);
        nodes[node].replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
        nodes[node].replaceKey("/Kids", kids);
        nodes[node].replaceKey("/Count", QPDFObjectHandle::newInteger(treeNode.count));
        if (treeNode.parent >= 0)
            nodes[node].replaceKey("/Parent", nodes[size_t(treeNode.parent)]);
    }
    for (size_t page = 0; page < pages.size(); ++page) {
        QPDFObjectHandle pageObject = pages[page];
        pageObject.replaceKey("/Parent", nodes[size_t(tree.parentOfPage[page])]);
    }
}

// The form pages, taken out of the document as form objects, and the
// content every page that stands on one starts with: the form, in a
// graphics state of its own.
struct FormPages {
    std::vector<QPDFObjectHandle> objects;
    std::vector<QPDFObjectHandle> drawings;
};

FormPages TakeFormPages(QPDF& document, QPDFPageDocumentHelper& documentPages)
{
    FormPages forms;
    for (QPDFPageObjectHelper& formPage : documentPages.getAllPages()) {
        forms.objects.push_back(formPage.getFormXObjectForPage());
        documentPages.removePage(formPage);
    }
    for (size_t form = 0; form < forms.objects.size(); ++form)
        forms.drawings.push_back(
            QPDFObjectHandle::newStream(&document, "q " + FormName(static_cast<int>(form)) + " Do Q\n"));
    return forms;
}

// The parts, each read once, and the pages of each.
struct PartDocuments {
    std::vector<std::unique_ptr<QPDF>> documents;
    std::vector<std::vector<QPDFPageObjectHelper>> pages;
};

void ReadParts(const std::vector<std::string>& partNames, PartDocuments& parts)
{
    for (const std::string& part : partNames) {
        parts.documents.push_back(std::make_unique<QPDF>());
        parts.documents.back()->processFile(part.c_str());
        parts.pages.push_back(QPDFPageDocumentHelper(*parts.documents.back()).getAllPages());
    }
}

// The dictionary under `key` of `holder`, added empty when it has none.
QPDFObjectHandle DictionaryOf(QPDFObjectHandle holder, const std::string& key)
{
    QPDFObjectHandle dictionary = holder.getKey(key);
    if (!dictionary.isDictionary()) {
        dictionary = QPDFObjectHandle::newDictionary();
        holder.replaceKey(key, dictionary);
    }
    return dictionary;
}

// A page that names form `form` among its resources and draws it first.
void PutOnForm(QPDFObjectHandle page, int form, const QPDFObjectHandle& formObject, const QPDFObjectHandle& drawing)
{
    DictionaryOf(DictionaryOf(page, "/Resources"), "/XObject").replaceKey(FormName(form), formObject);
    QPDFPageObjectHelper(page).addPageContents(drawing, true);
}

// The pages copied into the document in their order, each on its form.
std::vector<QPDFObjectHandle> AddPages(QPDF& document, QPDFPageDocumentHelper& documentPages,
                                       const PartDocuments& parts, const std::vector<AssembledPage>& pages,
                                       const FormPages& forms)
{
    std::vector<QPDFObjectHandle> added;
    for (const AssembledPage& placed : pages) {
        if (placed.part < 0 || placed.part >= int(parts.pages.size()) || placed.index < 0
            || placed.index >= int(parts.pages[placed.part].size()) || placed.form >= int(forms.objects.size()))
            throw std::runtime_error("page out of range");
        QPDFObjectHandle page = document.copyForeignObject(parts.pages[placed.part][placed.index].getObjectHandle());
        if (placed.form >= 0)
            PutOnForm(page, placed.form, forms.objects[placed.form], forms.drawings[placed.form]);
        documentPages.addPage(QPDFPageObjectHelper(page), false);
        added.push_back(page);
    }
    return added;
}

void Assemble(const QString& formPdf, const QStringList& parts, const std::vector<AssembledPage>& pages,
              const QString& outputPath)
{
    // qpdf may keep the names of its files: they outlive every QPDF here.
    const std::string formName = LocalPath(formPdf);
    std::vector<std::string> partNames;
    for (const QString& part : parts)
        partNames.push_back(LocalPath(part));
    const std::string output = LocalPath(outputPath);

    QPDF document;
    document.processFile(formName.c_str());
    QPDFPageDocumentHelper documentPages(document);
    const FormPages forms = TakeFormPages(document, documentPages);
    PartDocuments partDocuments;
    ReadParts(partNames, partDocuments);
    BalancePageTree(document, AddPages(document, documentPages, partDocuments, pages, forms));

    QPDFWriter writer(document, output.c_str());
    writer.write();
}

} // namespace

void AssemblePdfOnForms(const QString& formPdf, const QStringList& parts, const std::vector<AssembledPage>& pages,
                        const QString& outputPath)
{
    try {
        Assemble(formPdf, parts, pages, outputPath);
    } catch (const std::exception& error) {
        throw AppError(ErrorNumber::DeviceIoError,
                       QStringLiteral("No se pudo escribir el archivo %1 (%2).")
                           .arg(QDir::toNativeSeparators(outputPath), QString::fromLocal8Bit(error.what())));
    }
}
