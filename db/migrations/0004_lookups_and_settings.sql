-- The string table, per-user settings, the older user list, picture sizes, PDF form templates,
-- label forms and the server's error reports.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- One list per stringtype; skey says whose list it is (a pool code, a domain short name, a
-- buyer domain id, a pool id, a string-table id, or '*' for all). The report SQL is kept in
-- svalue to svalue3, so those are long.
CREATE SEQUENCE seq_qx_string;
CREATE TABLE qx_string (
    id integer PRIMARY KEY DEFAULT nextval('seq_qx_string'),
    stringtype integer NOT NULL,
    skey varchar(32),
    sdesc varchar(128),
    svalue varchar(4000),
    svalue1 varchar(4000),
    svalue2 varchar(4000),
    svalue3 text,
    migration_id integer
);
CREATE INDEX qx_string_type_key_ix ON qx_string (stringtype, upper(skey));

-- Settings per application, user ('*' = every user of the domain), login domain and, for the
-- windows that keep their own, tab. Names are stored upper-cased by the data module.
CREATE SEQUENCE seq_app_user_settings;
CREATE TABLE app_user_settings (
    id integer PRIMARY KEY DEFAULT nextval('seq_app_user_settings'),
    app_name varchar(50) NOT NULL,
    user_name varchar(50) NOT NULL,
    domain_name varchar(20) NOT NULL,
    tab_name varchar(100),
    value_name varchar(100) NOT NULL,
    value varchar(4000)
);
-- One value per name and place; rows without a tab count as one place.
CREATE UNIQUE INDEX app_user_settings_uk
    ON app_user_settings (app_name, user_name, domain_name, coalesce(tab_name, ''), value_name);

-- The older user list that app_users.qx_userid points into; read only for the client.
CREATE TABLE users (
    userid integer PRIMARY KEY,
    username varchar(50) NOT NULL
);

CREATE SEQUENCE seq_pl_picture_size;
CREATE TABLE pl_picture_size (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_picture_size'),
    description varchar(50) NOT NULL,
    width integer NOT NULL CHECK (width > 0),
    height integer NOT NULL CHECK (height > 0),
    jpeg_quality integer NOT NULL CHECK (jpeg_quality BETWEEN 1 AND 100)
);

-- PDF form templates: the forms themselves, grouped by type, and which of them each pool offers.
CREATE SEQUENCE seq_pl_form_type;
CREATE TABLE pl_form_type (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_form_type'),
    formdesc varchar(100) NOT NULL,
    sort_order integer NOT NULL DEFAULT 0
);

CREATE SEQUENCE seq_pl_form;
CREATE TABLE pl_form (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_form'),
    form_type_id integer NOT NULL REFERENCES pl_form_type (id),
    formname varchar(100) NOT NULL,
    filename varchar(255) NOT NULL,
    formhint varchar(255)
);

CREATE SEQUENCE seq_pl_pool_form;
CREATE TABLE pl_pool_form (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_pool_form'),
    pool_id integer NOT NULL REFERENCES pl_pool (id) ON DELETE CASCADE,
    form_id integer NOT NULL REFERENCES pl_form (id) ON DELETE CASCADE,
    support_level integer,
    sort_order integer NOT NULL DEFAULT 0,
    UNIQUE (pool_id, form_id)
);

-- Label forms: a label type brings the data query and the field markers, each pool keeps its
-- own labels (the macro) of a type.
CREATE SEQUENCE seq_pl_label_type;
CREATE TABLE pl_label_type (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_label_type'),
    name varchar(50) NOT NULL,
    field_list varchar(4000),
    query_text varchar(1000)
);

CREATE SEQUENCE seq_pl_label;
CREATE TABLE pl_label (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_label'),
    pool_id integer NOT NULL REFERENCES pl_pool (id) ON DELETE CASCADE,
    name varchar(50) NOT NULL,
    macro varchar(4000),
    label_type_id integer REFERENCES pl_label_type (id),
    skip_blank_lines integer NOT NULL DEFAULT 0,
    migration_id integer,
    number_of_copies integer NOT NULL DEFAULT 1
);
CREATE INDEX pl_label_pool_ix ON pl_label (pool_id);
-- View quendrix.vw_pl_label: its current text is db/routines/quendrix/vw_pl_label.sql

-- Error reports the clients send to the server (one row per report).
CREATE SEQUENCE seq_app_error_reports;
CREATE TABLE app_error_reports (
    id bigint PRIMARY KEY DEFAULT nextval('seq_app_error_reports'),
    client_name varchar(100),
    client_version varchar(50),
    active_tab varchar(200),
    active_window varchar(200),
    last_trace text,
    user_name varchar(100),
    user_domain varchar(100),
    stack text,
    context text,
    app_user_id integer,
    pool_id integer,
    client_address varchar(64),
    reported_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX app_error_reports_at_ix ON app_error_reports (reported_at);
