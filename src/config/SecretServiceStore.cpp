// glib names a struct member "signals", which Qt defines as a keyword: include it first.
#include <libsecret/secret.h>

#include "config/SecretServiceStore.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace {

// Items are matched on service and account alone, so items stored by other tools (secret-tool,
// a keyring manager) are found too: no schema name is matched.
const SecretSchema itemSchema = {
    "dev.kestrand.orvella-bridge",
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {
        {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Takes ownership of the error: the code and text are copied into the result before the GError is
// freed, so a caller must not touch its own pointer afterwards. A call that failed without setting
// an error arrives here as null and becomes status -1 with no message.
PasswordStoreError fromGError(GError* error) {
    PasswordStoreError result = PasswordStoreError::unhandled(error ? error->code : -1,
                                                    error ? std::optional(QString::fromUtf8(error->message))
                                                          : std::nullopt);
    g_clear_error(&error);
    return result;
}

// The search attributes for one call. The table has no destroy functions and only borrows its
// strings: the keys are literals, the values point into the two byte arrays, which must therefore
// stay unchanged while the table is in use. Don't copy it, as both destructors would release the
// same table reference.
struct Attributes {
    GHashTable* table;
    QByteArray service;
    QByteArray account;
    Attributes(const QString& s, const QString& a) : service(s.toUtf8()), account(a.toUtf8()) {
        table = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(table, const_cast<char*>("service"), service.data());
        g_hash_table_insert(table, const_cast<char*>("account"), account.data());
    }
    ~Attributes() { g_hash_table_unref(table); }
};

// Drops the reference held on each item as well as the list. A null list is simply empty, so the
// error paths can call this unconditionally.
void freeItems(GList* items) { g_list_free_full(items, g_object_unref); }

} // namespace

// Owns one reference to the libsecret proxy. Defining it here keeps libsecret's types out of the
// header.
struct SecretServiceStore::Service {
    SecretService* service = nullptr;
    ~Service() {
        if (service) {
            g_object_unref(service);
        }
    }
};

SecretServiceStore::SecretServiceStore(std::unique_ptr<Service> service)
    : service_(std::move(service)) {}

// Defaulted here, where Service is complete, because unique_ptr needs the full type to delete it.
SecretServiceStore::~SecretServiceStore() = default;

std::unique_ptr<SecretServiceStore> SecretServiceStore::connect() {
    // Without a session bus there is nothing to ask (and nothing to auto-launch a bus for).
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        return nullptr;
    }
    GError* error = nullptr;
    // Opening the session now makes a service that cannot set one up fail here, not at the first
    // read.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service) {
        g_clear_error(&error);
        return nullptr;
    }
    auto holder = std::make_unique<Service>();
    holder->service = service;
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<SecretServiceStore>(new SecretServiceStore(std::move(holder)));
}

std::optional<PasswordStoreError> SecretServiceStore::remove(const QString& service, const QString& account) {
    Attributes attributes(service, account);
    GError* error = nullptr;
    // SEARCH_ALL returns every match, so duplicates go too, and UNLOCK asks for locked ones to be
    // opened before they are deleted. With no match the loop below is skipped and the call
    // succeeds.
    GList* items = secret_service_search_sync(service_->service, &itemSchema, attributes.table,
                                              static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK),
                                              nullptr, &error);
    if (error) {
        freeItems(items);
        return fromGError(error);
    }
    for (GList* entry = items; entry; entry = entry->next) {
        // Stops at the first failure; items deleted before it stay deleted.
        if (!secret_item_delete_sync(static_cast<SecretItem*>(entry->data), nullptr, &error)) {
            freeItems(items);
            return fromGError(error);
        }
    }
    freeItems(items);
    return std::nullopt;
}

QString SecretServiceStore::logDescription() const { return QStringLiteral("Secret Service (desktop keyring)"); }

QString SecretServiceStore::description() const {
    return QCoreApplication::translate("SecretServiceStore", "Secret Service (desktop keyring)");
}

PasswordStore::ReadResult SecretServiceStore::read(const QString& service, const QString& account) {
    Attributes attributes(service, account);
    GError* error = nullptr;
    // Without SEARCH_ALL at most one match comes back. When unlocking is not requested, a locked
    // item is still returned, which lets the check below tell it from a missing one.
    GList* items = secret_service_search_sync(
        service_->service, &itemSchema, attributes.table,
        static_cast<SecretSearchFlags>((mayAskToUnlock_ ? SECRET_SEARCH_UNLOCK : 0) | SECRET_SEARCH_LOAD_SECRETS), nullptr,
        &error);
    if (error) {
        freeItems(items);
        return fromGError(error);
    }
    if (!items) {
        return std::optional<QString>();
    }
    auto* item = static_cast<SecretItem*>(items->data);
    if (secret_item_get_locked(item)) {
        freeItems(items);
        // Not the same as "no item": creating a new password now would strand the stored one.
        return PasswordStoreError::unhandled(-2, QCoreApplication::translate("SecretServiceStore", "the keyring that holds the password is locked"));
    }
    SecretValue* value = secret_item_get_secret(item);
    // The search can return an item whose secret was not loaded, so it is requested once more,
    // this time with an error to report.
    if (!value) {
        if (!secret_item_load_secret_sync(item, nullptr, &error)) {
            freeItems(items);
            return fromGError(error);
        }
        value = secret_item_get_secret(item);
    }
    // The value holds its own reference, so it outlives the item.
    freeItems(items);
    if (!value) {
        return std::optional<QString>();
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(bytes, static_cast<qsizetype>(length)));
    // Bytes that are invalid UTF-8, such as 0xFF, would decode to replacement characters;
    // reporting no text avoids handing out an altered password.
    const bool valid = !decoder.hasError();
    secret_value_unref(value);
    return valid ? std::optional<QString>(text) : std::optional<QString>();
}

std::optional<PasswordStoreError> SecretServiceStore::save(const QString& value, const QString& service,
                                                      const QString& account) {
    Attributes attributes(service, account);
    GError* error = nullptr;
    // The Secret Service would replace an item or add a duplicate; we never overwrite.
    GList* existing = secret_service_search_sync(service_->service, &itemSchema, attributes.table,
                                                 SECRET_SEARCH_ALL, nullptr, &error);
    if (error) {
        freeItems(existing);
        return fromGError(error);
    }
    if (existing) {
        freeItems(existing);
        return PasswordStoreError::itemAlreadyExists();
    }
    SecretCollection* collection = secret_collection_for_alias_sync(
        service_->service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    // Null without an error means that no collection has the default alias.
    if (!collection) {
        if (error) {
            return fromGError(error);
        }
        return PasswordStoreError::unhandled(-3, QCoreApplication::translate("SecretServiceStore", "there is no default keyring to store the password in"));
    }
    if (secret_collection_get_locked(collection)) {
        // The list only borrows the collection, so g_list_free releases the node alone, while the
        // unlocked list owns references to its objects.
        GList* objects = g_list_append(nullptr, collection);
        GList* unlocked = nullptr;
        secret_service_unlock_sync(service_->service, objects, nullptr, &unlocked, &error);
        g_list_free(objects);
        g_list_free_full(unlocked, g_object_unref);
        // The lock state decides, since a dismissed prompt need not produce an error.
        if (secret_collection_get_locked(collection)) {
            g_object_unref(collection);
            g_clear_error(&error);
            return PasswordStoreError::unhandled(-2, QCoreApplication::translate("SecretServiceStore", "the default keyring is locked"));
        }
    }
    const QByteArray utf8 = value.toUtf8();
    // The length is in bytes, not characters: "é" counts as 2.
    SecretValue* secret = secret_value_new(utf8.constData(), utf8.size(), "text/plain");
    // The label is only what a keyring manager displays; lookups use the attributes.
    const QByteArray label = QStringLiteral("Orvella Vividu (%1)").arg(account).toUtf8();
    SecretItem* item = secret_item_create_sync(collection, &itemSchema, attributes.table,
                                               label.constData(), secret, SECRET_ITEM_CREATE_NONE,
                                               nullptr, &error);
    // Both references are released before the result is checked, so success and failure share this
    // cleanup.
    secret_value_unref(secret);
    g_object_unref(collection);
    if (!item) {
        return fromGError(error);
    }
    g_object_unref(item);
    return std::nullopt;
}
