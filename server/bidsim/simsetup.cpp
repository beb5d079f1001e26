/*
 * Prepares a simulator run in the database: makes bidder accounts, reads their logins back, picks
 * the sale lines to bid on and drives a line's vehicles through their bidding states. makeBidders
 * and readLogins meet in a text file with one login and password a line, so the first has to run
 * before the second finds anything. An Auctioneer registers its database session under a user's
 * identity, loads its line's vehicles and then works from a timer, so its thread needs a running
 * event loop. Database errors go to the caller as EDatabaseError, except those of the timer and
 * the destructor, which are caught here.
 */
#include "bidsim/simsetup.h"

#include "core/passwordhash.h"
#include "core/pgtypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThreadPool>

#include <atomic>

// The identity is registered for a backend process id, so m_session has to be connected before
// auth can register it. auth serves only for that and ends with the constructor; m_session stays
// for every status() call.
Auctioneer::Auctioneer(const PgConnection::Options &database, const QString &domainUser, int auctionId, int saleLineId, int lotSeconds)
    : m_auctionId(auctionId)
    , m_saleLineId(saleLineId)
{
    PgConnection::Options authOptions = database;
    authOptions.user = QStringLiteral("zelto_auth");
    PgConnection auth(authOptions);
    PgConnection::Options sessionOptions = database;
    sessionOptions.user = QStringLiteral("zelto_session_user");
    m_session = std::make_unique<PgConnection>(sessionOptions);
    BoundParams who;
    // The name is cut at its first backslash: the domain before it, the user after it. Without a
    // backslash the user is empty and the query below looks for an empty user name.
    who.add(PgType::Text, domainUser.section(QLatin1Char('\\'), 0, 0).toUtf8());
    who.add(PgType::Text, domainUser.section(QLatin1Char('\\'), 1).toUtf8());
    who.add(PgType::Int4, QByteArray::number(m_session->backendPid()));
    const PgResultPtr registered = auth.exec(
        QStringLiteral("SELECT quendrix.register_session($3::int, u.id, u.username, p.id, p.code, NULL, false) "
                       "FROM quendrix.app_users u JOIN quendrix.pl_pool p ON upper(p.code) = upper(u.logindomain) "
                       "WHERE upper(u.logindomain) = upper($1) AND lower(u.username) = lower($2)"),
        who);
    // Exactly one row means that one user of that domain was found and the session registered; the
    // comparison ignores case on both sides.
    if (PQntuples(registered.get()) != 1)
        throw EDatabaseError(QStringLiteral("no user %1").arg(domainUser));
    const PgResultPtr vehicles = m_session->exec(
        QStringLiteral("SELECT inventory_id FROM quendrix.pl_auction_inventory WHERE auction_id = %1 AND sale_line_id = %2 "
                       "ORDER BY seq_order, inventory_id")
            .arg(auctionId)
            .arg(saleLineId));
    for (int row = 0; row < PQntuples(vehicles.get()); ++row)
        m_vehicles.append(QByteArray(PQgetvalue(vehicles.get(), row, 0)).toInt());
    // nextLot() takes its index modulo the number of vehicles, so an empty list must not get past
    // here.
    if (m_vehicles.isEmpty())
        throw EDatabaseError(QStringLiteral("the sale line holds no vehicle"));
    status(0, 9);
    connect(&m_timer, &QTimer::timeout, this, &Auctioneer::nextLot);
    m_timer.start(lotSeconds * 1000);
    // The timer fires first after a whole lotSeconds; this extra call puts the first vehicle up as
    // soon as the event loop runs.
    QTimer::singleShot(0, this, &Auctioneer::nextLot);
}

Auctioneer::~Auctioneer()
{
    // An exception leaving a destructor would end the program, so a lost database connection is
    // let pass here.
    try {
        status(0, 0);
    } catch (const EDatabaseError &) {
    }
}

void Auctioneer::status(int vehicle, int value)
{
    m_session->exec(QStringLiteral("SELECT pkg_pl_bidding.setsalelinestatus(%1, %2, %3, %4)")
                        .arg(m_auctionId)
                        .arg(m_saleLineId)
                        .arg(vehicle)
                        .arg(value));
}

void Auctioneer::nextLot()
{
    try {
        // 0 stands for no vehicle yet, so the first call has nothing to end. When ending the old
        // vehicle fails, neither m_current nor m_lot has moved, and the next tick tries the same
        // vehicle again.
        if (m_current) {
            status(m_current, 8);
            status(m_current, 4);
        }
        // The line starts over after its last vehicle: with three of them the indexes go 0, 1, 2,
        // 0. m_current is set before the calls below, so a vehicle whose opening failed is still
        // ended at the next tick.
        m_current = m_vehicles.at(m_lot++ % m_vehicles.size());
        status(m_current, 1);
        status(m_current, 2);
    } catch (const EDatabaseError &error) {
        // The error must not leave a slot called by the event loop; the timer goes on and the next
        // tick tries again.
        QTextStream(stderr) << "auctioneer: " << error.message() << '\n';
    }
}

QList<int> auctionLanes(const PgConnection::Options &database, int auctionId, int count)
{
    PgConnection db(database);
    BoundParams params;
    params.add(PgType::Int4, QByteArray::number(auctionId));
    params.add(PgType::Int4, QByteArray::number(count));
    // Grouping gives each sale line once however many vehicles it holds; the list is shorter than
    // count when the auction has fewer lines.
    const PgResultPtr lanes = db.exec(QStringLiteral("SELECT sale_line_id FROM quendrix.pl_auction_inventory WHERE auction_id = $1 "
                                                     "GROUP BY sale_line_id ORDER BY sale_line_id LIMIT $2"),
                                      params);
    QList<int> ids;
    for (int row = 0; row < PQntuples(lanes.get()); ++row)
        ids.append(QByteArray(PQgetvalue(lanes.get(), row, 0)).toInt());
    return ids;
}

QList<std::pair<QString, QString>> readLogins(const QString &path, QString *error)
{
    QFile file(path);
    QList<std::pair<QString, QString>> logins;
    // The error text is set only on failure, so the caller passes an empty string and tests it
    // afterwards.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the bidders' logins in %1 (make them with --make-bidders)").arg(path);
        return logins;
    }
    while (!file.atEnd()) {
        const QStringList parts = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(' '));
        // Lines that are not exactly two words are skipped without a message.
        if (parts.size() == 2)
            logins.append({parts.at(0), parts.at(1)});
    }
    if (logins.isEmpty())
        *error = QStringLiteral("no logins in %1").arg(path);
    return logins;
}

// Their hashes use fewer rounds than
// staff passwords, so that a thousand of them are made in seconds: they are test accounts.
int makeBidders(const PgConnection::Options &database, const QString &poolCode, int count, const QString &path)
{
    PgConnection db(database);
    BoundParams pool;
    pool.add(PgType::Text, poolCode.toUpper().toUtf8());
    const PgResultPtr company = db.exec(
        QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                       "SELECT buyer_domain_id, 'SIM' || id, 'Simulated bidders of ' || code, 1 FROM quendrix.pl_pool "
                       "WHERE code = $1 AND buyer_domain_id IS NOT NULL RETURNING id"),
        pool);
    // The insert selects from the pool, so an unknown pool or one without a buyer domain adds no
    // company and returns no row.
    if (PQntuples(company.get()) != 1) {
        QTextStream(stderr) << "no pool " << poolCode << " with a buyer domain\n";
        return 1;
    }
    const QByteArray companyId = PQgetvalue(company.get(), 0, 0);
    // Both lists get their full size first: each task then writes its own element and no list
    // grows under another thread.
    QList<QString> passwords(count);
    QList<QString> hashes(count);
    std::atomic<int> done = 0;
    for (int i = 0; i < count; ++i) {
        // Base 36 gives digits and lower-case letters only, so a password cannot hold the space
        // that separates it from the login in the file.
        passwords[i] = QString::fromLatin1(QByteArray::number(QRandomGenerator::system()->generate64(), 36)
                                           + QByteArray::number(QRandomGenerator::system()->generate64(), 36));
        QThreadPool::globalInstance()->start([&, i] {
            hashes[i] = hashPassword(passwords.at(i), 10'000);
            ++done;
        });
    }
    // The tasks refer to this function's lists, so all must be done before the hashes are read.
    QThreadPool::globalInstance()->waitForDone();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // The permissions are narrowed before the first password is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return 1;
    }
    // One transaction for all bidders: an error raised by any of the inserts leaves before COMMIT,
    // so no part of the crowd stays behind.
    db.exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < count; ++i) {
        BoundParams params;
        params.add(PgType::Int4, companyId);
        params.add(PgType::Text, QStringLiteral("Simulated bidder %1").arg(i + 1).toUtf8());
        // For company 42 the logins are sim42-1, sim42-2 and so on; each call makes a new company,
        // so its logins differ from those of earlier calls.
        const QString login = QStringLiteral("sim%1-%2").arg(QString::fromLatin1(companyId)).arg(i + 1);
        params.add(PgType::Text, login.toUtf8());
        params.add(PgType::Text, hashes.at(i).toUtf8());
        // A bidder with a web login and an approved virtual-bidding registration.
        db.exec(QStringLiteral("WITH l AS (INSERT INTO quendrix.pl_login_info (domain_id, login_name, must_change_password) "
                               "SELECT domain_id, $3, 0 FROM quendrix.pl_company WHERE id = $1 RETURNING id), "
                               "s AS (INSERT INTO quendrix.pl_login_secret (login_info_id, password_hash) SELECT id, $4 FROM l), "
                               "b AS (INSERT INTO quendrix.pl_orgbox (company_id, type, name, login_info_id) "
                               "SELECT $1, 6, $2, id FROM l RETURNING id) "
                               "INSERT INTO quendrix.vb_billing_item (pl_orgbox_id, enabled, approval_status) SELECT id, 1, 2 FROM b"),
                params);
        file.write((login + QLatin1Char(' ') + passwords.at(i) + QLatin1Char('\n')).toUtf8());
    }
    db.exec(QStringLiteral("COMMIT"));
    QTextStream(stdout) << "made " << count << " bidders; their logins are in " << path << '\n';
    return 0;
}

