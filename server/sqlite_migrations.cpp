/*
 * Holds the SQL that builds the SQLite schema as numbered steps and hands them out as a view.
 * SqliteStore::createTables walks them in array order, skips those whose number is not above the
 * version stored in the database, and runs the rest in one transaction, so the numbers have to
 * rise along the array. Steps 3 and 4 use ALTER TABLE to add columns to tables made in step 2.
 * SQLite has no IF NOT EXISTS form of that, so running either step twice on one database would
 * fail; the version check prevents it.
 */
#include "sqlite_migrations.h"

namespace tovix_service {

namespace {

// The first migration also finds the tables a data folder made before the list existed, so it
// creates only what is missing.
constexpr Migration kMigrations[] = {
    {1, R"sql(
CREATE TABLE IF NOT EXISTS members(
  id TEXT PRIMARY KEY,
  password_hash TEXT NOT NULL,
  wallet_address TEXT NOT NULL UNIQUE,
  game_coins INTEGER NOT NULL DEFAULT 0 CHECK (game_coins BETWEEN 0 AND 2147483647),
  wallet_coins INTEGER NOT NULL DEFAULT 0 CHECK (wallet_coins BETWEEN 0 AND 2147483647),
  staked INTEGER NOT NULL DEFAULT 0 CHECK (staked >= 0),
  joined_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS transfers(
  seq INTEGER PRIMARY KEY,
  sender TEXT NOT NULL,
  receiver TEXT NOT NULL,
  amount INTEGER NOT NULL CHECK (amount > 0),
  at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS transfers_by_sender ON transfers(sender, seq);
CREATE INDEX IF NOT EXISTS transfers_by_receiver ON transfers(receiver, seq);
CREATE TABLE IF NOT EXISTS moves(
  seq INTEGER PRIMARY KEY,
  member TEXT NOT NULL,
  kind TEXT NOT NULL,
  amount INTEGER NOT NULL,
  game_after INTEGER NOT NULL,
  wallet_after INTEGER NOT NULL,
  at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS moves_by_member ON moves(member, seq);
CREATE TABLE IF NOT EXISTS reset_codes(
  member TEXT PRIMARY KEY,
  code_hash BLOB NOT NULL,
  issued_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts_left INTEGER NOT NULL);
)sql"},
    {2, R"sql(
CREATE TABLE IF NOT EXISTS reset_code_issues(
  member TEXT NOT NULL,
  issued_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS reset_code_issues_by_member ON reset_code_issues(member, issued_at);
CREATE INDEX IF NOT EXISTS reset_code_issues_by_time ON reset_code_issues(issued_at);
CREATE TABLE IF NOT EXISTS sign_in_failures(
  member TEXT NOT NULL,
  address TEXT NOT NULL,
  failures INTEGER NOT NULL,
  last_failure INTEGER NOT NULL,
  blocked_until INTEGER NOT NULL,
  PRIMARY KEY(member, address));
CREATE INDEX IF NOT EXISTS sign_in_failures_by_time ON sign_in_failures(last_failure);
CREATE TABLE IF NOT EXISTS requests_by_address(
  kind TEXT NOT NULL,
  address TEXT NOT NULL,
  at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS requests_by_address_each ON requests_by_address(kind, address, at);
CREATE INDEX IF NOT EXISTS requests_by_address_time ON requests_by_address(kind, at);
CREATE TABLE IF NOT EXISTS play(
  member TEXT PRIMARY KEY,
  staked INTEGER NOT NULL DEFAULT 0,
  returned INTEGER NOT NULL DEFAULT 0,
  stake_squares REAL NOT NULL DEFAULT 0,
  largest_stake INTEGER NOT NULL DEFAULT 0,
  suspended INTEGER NOT NULL DEFAULT 0,
  reported_at INTEGER NOT NULL DEFAULT 0);
)sql"},
    {3, R"sql(
CREATE TABLE IF NOT EXISTS shoes(
  member TEXT NOT NULL,
  number INTEGER NOT NULL,
  card_order TEXT NOT NULL,
  salt TEXT NOT NULL,
  commitment TEXT NOT NULL,
  cut INTEGER NOT NULL DEFAULT -1,
  usable INTEGER NOT NULL DEFAULT 0,
  next_card INTEGER NOT NULL DEFAULT 0,
  coups INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  PRIMARY KEY(member, number));
CREATE INDEX IF NOT EXISTS shoes_by_time ON shoes(created_at);
CREATE TABLE IF NOT EXISTS coups(
  member TEXT NOT NULL,
  shoe INTEGER NOT NULL,
  coup INTEGER NOT NULL,
  cards TEXT NOT NULL,
  bets TEXT NOT NULL,
  returns TEXT NOT NULL,
  bankroll INTEGER NOT NULL,
  left_after INTEGER NOT NULL,
  at INTEGER NOT NULL,
  PRIMARY KEY(member, shoe, coup));
CREATE INDEX IF NOT EXISTS coups_by_time ON coups(at);
ALTER TABLE play ADD COLUMN recharged_at INTEGER NOT NULL DEFAULT 0;
)sql"},
    {4, R"sql(
CREATE TABLE IF NOT EXISTS device_reset_codes(
  member TEXT PRIMARY KEY,
  code_hash BLOB NOT NULL,
  issued_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts_left INTEGER NOT NULL);
ALTER TABLE reset_code_issues ADD COLUMN device INTEGER NOT NULL DEFAULT 0;
CREATE TABLE IF NOT EXISTS member_devices(
  member TEXT NOT NULL,
  address TEXT NOT NULL,
  seen_at INTEGER NOT NULL,
  PRIMARY KEY(member, address));
CREATE INDEX IF NOT EXISTS member_devices_by_time ON member_devices(seen_at);
CREATE TABLE IF NOT EXISTS request_keys(
  member TEXT NOT NULL,
  rid TEXT NOT NULL,
  answer TEXT NOT NULL DEFAULT '',
  at INTEGER NOT NULL,
  PRIMARY KEY(member, rid));
CREATE INDEX IF NOT EXISTS request_keys_by_time ON request_keys(at);
CREATE INDEX IF NOT EXISTS moves_by_time ON moves(at);
CREATE INDEX IF NOT EXISTS transfers_by_time ON transfers(at);
)sql"},
};

}  // namespace

// The span views a constant array that lives as long as the process, so callers may hold it
// without copying. A new step goes at the end under a higher number: a database at version 4 would
// skip 1 to 4 and run only 5. Editing an earlier entry in place would change new databases and
// leave those already past that number as they were, so the two would differ under the same
// version.
std::span<const Migration> sqlite_migrations()
{
    // The conversion takes the length from the array itself, so an added entry reaches the loop in
    // createTables with no count to update.
    return kMigrations;
}

}  // namespace tovix_service
