/*
 * Maps the project model to the format-7 bundle and back by wrapping the format-6 mapper and
 * handling only the custom fields itself. Saving checks the splices, lets the lower mapper build
 * its project and fill the asset map, and then puts the collected custom fields beside the result.
 * Reading runs the other way: the lower mapper must build the project with its purchased-part
 * associations first, because the custom-field entries refer to them by position. No state is kept
 * between calls; the project and the asset map are handed from step to step.
 */
#include "project_io/v7/project_file_mapper_v7.h"

#include "models/purchased_part_association.h"
#include "models/cable_project.h"
#include "models/electrical_splice.h"
#include "project_io/project_file_exception.h"
#include "project_io/project_value_codecs.h"
#include "project_io/v6/project_file_mapper_v6.h"
#include "utils/errors.h"
#include "utils/ordered_map.h"
#include "utils/text.h"

#include <QSet>
#include <QStringList>

#include <cstdint>
#include <set>
#include <utility>

namespace veltrion {

namespace {

// Joins the connections in the order of their insertion, so the message lists them as they were
// found, in the form {a, b}.
QString connectionSetText(const InsertionOrderedSet<SpliceConnection>& connections) {
    QStringList texts;
    for (const SpliceConnection& connection : connections) texts.push_back(connection.toString());
    return u'{' + texts.join(QStringLiteral(", ")) + u'}';
}

QString idSetText(const InsertionOrderedSet<QString>& ids) {
    QStringList texts;
    // Quoted, so that a blank ID stays visible.
    for (const QString& id : ids) texts.push_back(u'"' + id + u'"');
    return u'{' + texts.join(QStringLiteral(", ")) + u'}';
}

}  // namespace

// Collects the findings of every test before raising, so one message names them all, joined by ";
// ". The two connection tests are done by the project itself, the ID tests here.
void ProjectFileMapperV7::checkElectricalSplices(const CableProject& project) {
    QStringList problems;
    const InsertionOrderedSet<SpliceConnection> repeated = project.duplicateElectricalSpliceEndpoints();
    if (!repeated.empty()) problems.push_back(QStringLiteral("connections used more than once ") + connectionSetText(repeated));
    const InsertionOrderedSet<SpliceConnection> unknown = project.unknownElectricalSpliceConnections();
    if (!unknown.empty())
        problems.push_back(QStringLiteral("connections to wires that are not in the primary cable run ") +
                           connectionSetText(unknown));
    InsertionOrderedSet<QString> blankIds;
    InsertionOrderedSet<QString> repeatedIds;
    QSet<QString> seenIds;
    for (const ElectricalSplice& splice : project.electricalSplices) {
        // Blankness is tested first, so two splices with the same blank ID are reported as blank
        // and not as repeated. The sets keep one copy of each text: the IDs A, A, A give a single
        // repeated A.
        if (isBlank(splice.id()))
            blankIds.insert(splice.id());
        else if (seenIds.contains(splice.id()))
            repeatedIds.insert(splice.id());
        seenIds.insert(splice.id());
    }
    if (!blankIds.empty()) problems.push_back(QStringLiteral("blank splice IDs ") + idSetText(blankIds));
    if (!repeatedIds.empty()) problems.push_back(QStringLiteral("repeated splice IDs ") + idSetText(repeatedIds));
    if (!problems.empty())
        invalidValue(QStringLiteral("Project contains invalid electrical-splice data: ") +
                         problems.join(QStringLiteral("; ")) + u'.',
                     QStringLiteral("$.project.base.base.base.electricalSplices"));
}

void ProjectFileMapperV7::restoreExtensions(CableProject& project, const ProjectExtensionsV7& extensions) {
    // Entries are applied one by one, so a failure at a later entry leaves the earlier ones
    // already stored in the project. In fromFile the project is local and is dropped when this
    // raises.
    try {
        // Taken once: storing keeps each association's place, so the indices
        // keep naming the same associations while entries are applied.
        const std::vector<std::shared_ptr<PurchasedPartAssociation>> associations = project.purchasedPartAssociations();
        std::set<std::int64_t> seen;
        for (const AssignmentCustomFieldsV7& entry : extensions.assignmentCustomFields()) {
            const std::int64_t index = entry.assignmentIndex();
            if (!seen.insert(index).second)
                throw ArgumentError(QStringLiteral("assignmentCustomFields"), QStringLiteral("Duplicate assignment index."),
                                    static_cast<long long>(index));
            // The sign is tested before the cast, since -1 as an unsigned number would be a huge
            // index. With three associations the valid indices are 0 to 2.
            if (index < 0 || static_cast<std::uint64_t>(index) >= associations.size())
                throw ArgumentError(QStringLiteral("assignmentCustomFields"),
                                    QStringLiteral("Does not resolve to a purchased-part assignment."),
                                    static_cast<long long>(index));
            std::vector<CustomPartField> fields;
            fields.reserve(entry.fields().size());
            for (const CustomPartFieldV7& field : entry.fields()) fields.emplace_back(field.name(), field.value());
            // The references stay valid while the project stores the new assignment, because the
            // local list shares ownership of the association.
            const PurchasedPartAssociation& association = *associations[static_cast<std::size_t>(index)];
            const PurchasedPartAssignment& old = association.assignment();
            // The assignment is built anew from the old one; a text left out here would be lost on
            // every read of a project with custom fields.
            const PurchasedPartAssignment assignment({.productName = old.productName(),
                                                      .manufacturer = old.manufacturer(),
                                                      .manufacturerPartNumber = old.manufacturerPartNumber(),
                                                      .supplier = old.supplier(),
                                                      .supplierPartNumber = old.supplierPartNumber(),
                                                      .internalPartNumber = old.internalPartNumber(),
                                                      .customFields = std::move(fields)});
            // Source and fingerprint are handed back as they were, so that only the assignment
            // differs.
            project.storePurchasedPartAssignment(association.source(), assignment, association.assignedFingerprint());
        }
    } catch (const ProjectFileException&) {
        // Passed on ahead of the general handler, so an error that already has its own kind and
        // path keeps them.
        throw;
    } catch (const std::exception& error) {
        invalidValue(QStringLiteral("V7 Custom Field data is invalid: ") + errorText(error),
                     QStringLiteral("$.project.extensions.assignmentCustomFields"));
    }
}

ProjectExtensionsV7 ProjectFileMapperV7::collectExtensions(const CableProject& project) {
    std::vector<AssignmentCustomFieldsV7> entries;
    std::int64_t position = 0;
    // The index written is the place among all associations, not among those with fields: if the
    // first and third of three have custom fields, the entries carry 0 and 2. Indices rise
    // strictly, so restoreExtensions meets no duplicate among them.
    for (const std::shared_ptr<PurchasedPartAssociation>& association : project.purchasedPartAssociations()) {
        const std::vector<CustomPartField>& customFields = association->assignment().customFields();
        if (!customFields.empty()) {
            std::vector<CustomPartFieldV7> fields;
            fields.reserve(customFields.size());
            for (const CustomPartField& field : customFields) fields.emplace_back(field.name(), field.value());
            entries.emplace_back(position, std::move(fields));
        }
        // Must advance for associations without fields too, or later entries would name the wrong
        // association when read.
        ++position;
    }
    return ProjectExtensionsV7(std::move(entries));
}

ProjectFileBundleV7 ProjectFileMapperV7::toFile(const CableProject& project) {
    ProjectAssetMap assets;
    // Has to run before the bundle is built, because it fills the asset map that the bundle
    // receives.
    ProjectV7 file = toProject(project, assets);
    return ProjectFileBundleV7(ProjectFileV7(std::move(file)), assets);
}

ProjectV7 ProjectFileMapperV7::toProject(const CableProject& project, ProjectAssetMap& assets) {
    // Comes first, so that a refused project leaves the caller's asset map untouched.
    checkElectricalSplices(project);
    ProjectV6 lower = ProjectFileMapperV6::toProject(project, assets);
    return ProjectV7(std::move(lower), collectExtensions(project));
}

std::unique_ptr<CableProject> ProjectFileMapperV7::fromFile(const ProjectFileBundleV7& bundle) {
    const ProjectFileV7& file = bundle.file();
    // The format-6 bundle is rebuilt around the base project with the writer version and assets of
    // the format-7 file, so the lower mapper gets them as from a file of its own format.
    const ProjectFileBundleV6 lower(ProjectFileV6(file.project().base(), {.writerVersion = file.writerVersion()}),
                                    bundle.assets());
    std::unique_ptr<CableProject> project = ProjectFileMapperV6::fromFile(lower);
    restoreExtensions(*project, file.project().extensions());
    return project;
}

}  // namespace veltrion
